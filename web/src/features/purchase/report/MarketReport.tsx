// The market report the purchase view shows once an inquiry has quotes.
import type { InquiryDetail, InquiryReport } from "../queries";

export interface MarketReportProps {
  /** The report endpoint's answer (signed-in or public path). */
  report: InquiryReport;
  /** The inquiry with its quotes; fetched only for a signed-in request, otherwise null. */
  inquiry: InquiryDetail | null;
  /** The form's currency code ("CNY", "USD", "EUR"). */
  currency: string;
  /** The interface language code, e.g. "zh" or "en". */
  lang: string;
  /** Whether the request was a guest's (an anonymous inquiry's access token is held). */
  guestToken: boolean;
  /** Locks the best candidates and starts negotiation. */
  onLock: () => void;
  /** While the lock action runs. */
  locking: boolean;
  /** The line the last lock run left (success or failure text), or null before any run. */
  lockResult: string | null;
  /** Opens the sign-in dialog; stands in for the lock button for a guest. */
  onRequireSignIn: () => void;
}

export function MarketReport(_props: MarketReportProps) {
  return null;
}

export default MarketReport;
