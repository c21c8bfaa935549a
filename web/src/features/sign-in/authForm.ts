// The sign-in dialog's rules, kept apart from the component so they can be read and tested
// on their own: which fields must be filled, and what a registration sends.
import type { UserRole } from "../../shared/gateway/session";
import type { RegistrationRequest } from "./queries";

export type AuthTab = "register" | "login";

export interface AuthValues {
  email: string;
  password: string;
  companyName: string;
  contactName: string;
  phone: string;
}

export type AuthField = keyof AuthValues;

export const EMPTY_VALUES: AuthValues = {
  email: "",
  password: "",
  companyName: "",
  contactName: "",
  phone: "",
};

export const REQUIRED_FIELDS: Readonly<Record<AuthTab, readonly AuthField[]>> = {
  register: ["email", "password", "companyName", "contactName", "phone"],
  login: ["email", "password"],
};

export function isBlank(value: string): boolean {
  return value.trim() === "";
}

/**
 * The tab's required fields that are missing, in form order. Registration counts blanks as
 * missing; sign-in only empty fields, since a password may well be made of spaces.
 */
export function missingFields(values: AuthValues, tab: AuthTab): AuthField[] {
  const missing = tab === "register" ? isBlank : (value: string) => value === "";
  return REQUIRED_FIELDS[tab].filter((field) => missing(values[field]));
}

export interface RegistrationChoices {
  role: UserRole;
  country: string;
  language: string;
  referralCode: string;
}

/** Values go as typed: trimming is only for the emptiness check, never for what is sent. */
export function registrationRequest(values: AuthValues, choices: RegistrationChoices): RegistrationRequest {
  return {
    email: values.email,
    password: values.password,
    role: choices.role,
    company_name: values.companyName,
    contact_name: values.contactName,
    contact_phone: values.phone,
    contact_email: values.email,
    phone: values.phone,
    country: choices.country,
    language: choices.language,
    ...(choices.referralCode ? { referral_code: choices.referralCode } : {}),
  };
}
