// Everything the frame hands to a view. Each view module takes what it needs from this one
// bag, so the frame never has to know a view's own input names.
import type { CountryStatsEntry } from "../shared/customers";
import type { CountryRef, CustomerRef, Role, ViewId } from "../shared/views";

export interface FrameViewProps {
  view: ViewId;
  role: Role;
  signedIn: boolean;
  country: CountryRef | null;
  customer: CustomerRef | null;
  prefill: string;
  quickRequest: string;
  /** Local hour of the machine, 0 to 23, until the weather clock takes over. */
  hour: number;
  /** Customers per country: empty until the first answer, the synthetic list when the service fails. */
  stats: readonly CountryStatsEntry[];
  back(): void;
  setView(view: ViewId): void;
  requireSignIn(): void;
  selectCountry(name: string, iso2: string): void;
  forgetCountry(): void;
  selectCustomer(customer: CustomerRef | null): void;
  closeChat(): void;
  openCity(city: unknown): void;
  setHomeIdle(idle: boolean): void;
  speak(text: string): void;
  consumePrefill(): void;
  consumeQuickRequest(): void;
}
