// The customer record: one trading counterpart as the customer views hand it to the conversation
// viewer and the frame keeps it between runs. The categories view makes it from a negotiation,
// the city drawer from a city's customer.
import type { CityCustomer } from "./types";

export type CustomerRecord = {
  /** Also the negotiation id every conversation request uses. */
  id: string;
  anonymousName: string;
  /** Present once the counterpart's name is unlocked. */
  realName?: string;
  country: string;
  city: string;
  customerType: string;
  lastMessage: string;
  /** On the categories view this carries the status token ("terminated", "locked", "negotiating"). */
  lastMessageTime: string;
};

const text = (value: unknown): string => (typeof value === "string" ? value : "");

/**
 * A record as it arrives from elsewhere (a hand-over, or the frame's stored copy, which may have
 * been written by an older build): an id is required, any other field that is missing or not text
 * reads as empty, and an empty real name as none.
 */
export function customerRecordFrom(value: unknown): CustomerRecord | null {
  if (value === null || typeof value !== "object") return null;
  const source = value as Record<string, unknown>;
  if (typeof source.id !== "string" || source.id === "") return null;
  const realName = text(source.realName);
  return {
    id: source.id,
    anonymousName: text(source.anonymousName),
    ...(realName ? { realName } : {}),
    country: text(source.country),
    city: text(source.city),
    customerType: text(source.customerType),
    lastMessage: text(source.lastMessage),
    lastMessageTime: text(source.lastMessageTime),
  };
}

/** The record of a customer chosen in a city's drawer, placed in that city and country. */
export function customerFromCity(customer: CityCustomer, cityName: string, iso2: string): CustomerRecord {
  return {
    id: customer.id,
    anonymousName: customer.anonymousName,
    country: iso2,
    city: cityName,
    customerType: customer.customerType,
    lastMessage: customer.lastMessage,
    lastMessageTime: customer.lastMessageTime,
  };
}
