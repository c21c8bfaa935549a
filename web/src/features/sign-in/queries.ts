// Registration and sign-in: the two requests that start a session.
import { postJson, storeSession } from "../../shared/gateway";

/** Body of a registration; every value as typed, untrimmed. */
export interface RegistrationRequest {
  email: string;
  password: string;
  role: "buyer" | "seller";
  company_name: string;
  contact_name: string;
  contact_phone: string;
  contact_email: string;
  phone: string;
  country: string;
  language: string;
  referral_code?: string;
}

export interface RegistrationAnswer {
  access_token: string;
  [field: string]: unknown;
}

export interface SignInAnswer {
  access_token: string;
  role?: string;
  [field: string]: unknown;
}

/**
 * A success without a token would leave the user "signed in" with nothing to sign requests with;
 * it is reported as a failure (empty text, so the dialog shows its own fallback).
 */
function requireToken<T extends { access_token?: unknown }>(answer: T): T & { access_token: string } {
  if (typeof answer?.access_token !== "string" || answer.access_token === "") throw new Error("");
  return answer as T & { access_token: string };
}

export async function registerAccount(request: RegistrationRequest): Promise<RegistrationAnswer> {
  const answer = requireToken(
    await postJson<RegistrationAnswer>("/auth/register", request, { skipAuth: true }),
  );
  storeSession(answer.access_token, request.email);
  return answer;
}

export async function signIn(email: string, password: string): Promise<SignInAnswer> {
  const answer = requireToken(
    await postJson<SignInAnswer>("/auth/login", { account: email, password }, { skipAuth: true }),
  );
  storeSession(answer.access_token, email);
  return answer;
}
