import type { CityCustomer, CityRecord } from "./types";

const num = (value: unknown): number => {
  const n = Number(value);
  return Number.isFinite(n) ? n : 0;
};

/** City records from the service's city list; a non-list answer has no cities. */
export function cityRecordsFromAnswer(answer: unknown): CityRecord[] {
  if (!Array.isArray(answer)) return [];
  return answer
    .filter((item): item is Record<string, unknown> => Boolean(item) && typeof item === "object")
    .map((item) => ({
      cityName: String(item.city ?? ""),
      lat: num(item.lat),
      lng: num(item.lng),
      customerType: "potential",
      count: num(item.customer_count),
      customers: [],
    }));
}

/** The city's customers from the service's answer (its `items`). */
export function cityCustomersFromAnswer(answer: unknown): CityCustomer[] {
  const items = answer && typeof answer === "object" ? (answer as { items?: unknown }).items : undefined;
  if (!Array.isArray(items)) return [];
  return items
    .filter((item): item is Record<string, unknown> => Boolean(item) && typeof item === "object")
    .map((item) => ({
      id: String(item.id ?? ""),
      anonymousName: String(item.name ?? ""),
      customerType: String(item.customer_type ?? ""),
      lastMessage: "",
      lastMessageTime: "",
    }));
}
