// The account summary: the frame's navigation panel names the user with it, and the conversation
// viewer tells the user's own messages apart by its id.
import { getJson } from "./request";

export interface AccountSummary {
  id: string | number;
  email?: string;
  company_name?: string | null;
  contact_name?: string | null;
}

export function fetchMe(): Promise<AccountSummary> {
  return getJson<AccountSummary>("/auth/me");
}
