// Finding customers: one search, of which only the first page is ever asked for.
import { postJson } from "../../shared/gateway";

export interface CustomerSearchItem {
  id: string | number;
  industry_label_zh?: string;
  industry_label_en?: string;
  city?: string;
  country?: string;
  customer_type?: string;
  company_size?: string;
  activity_level?: string;
  is_synth?: boolean;
}

export interface CustomerSearchAnswer {
  total?: number;
  items?: CustomerSearchItem[];
  matched_labels?: string[];
}

export function searchCustomers(searchText: string, k = 20): Promise<CustomerSearchAnswer> {
  return postJson<CustomerSearchAnswer>("/customers/search", { query: searchText, k, page: 1 });
}
