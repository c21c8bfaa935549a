import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  describeEndpointCases,
  jsonReply as json,
  type EndpointCase,
} from "../../shared/gateway/endpointCases";
import { installFakeFetch } from "../../shared/gateway/fakeFetch";
import { ACCESS_TOKEN_KEY, LOGIN_EMAIL_KEY } from "../../shared/gateway/keys";
import { registerAccount, signIn, type RegistrationRequest } from "./queries";

const registration: RegistrationRequest = {
  email: " a@b.co",
  password: "pw",
  role: "seller",
  company_name: "Acme ",
  contact_name: "Li",
  contact_phone: "+86 1",
  contact_email: " a@b.co",
  phone: "+86 1",
  country: "DE",
  language: "en",
  referral_code: "ABC123",
};

const rows: EndpointCase[] = [
  {
    name: "registerAccount",
    call: () => registerAccount(registration),
    method: "POST",
    path: "/auth/register",
    body: registration,
    skipAuth: true,
  },
  {
    name: "signIn",
    call: () => signIn("a@b.co", "pw"),
    method: "POST",
    path: "/auth/login",
    body: { account: "a@b.co", password: "pw" },
    skipAuth: true,
  },
];

describeEndpointCases(rows);

beforeEach(() => {
  localStorage.clear();
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe("registration and sign-in store the session", () => {
  const request: RegistrationRequest = {
    email: " Mixed@Case.co ",
    password: "pw",
    role: "buyer",
    company_name: "A",
    contact_name: "B",
    contact_phone: "1",
    contact_email: " Mixed@Case.co ",
    phone: "1",
    country: "CN",
    language: "zh",
  };

  it("registerAccount keeps the token and the e-mail as typed", async () => {
    installFakeFetch(json({ access_token: "jwt-1", user_id: 3 }));
    await expect(registerAccount(request)).resolves.toEqual({ access_token: "jwt-1", user_id: 3 });
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBe("jwt-1");
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBe(" Mixed@Case.co ");
  });

  it("signIn keeps the token and the e-mail and hands the role back", async () => {
    installFakeFetch(json({ access_token: "jwt-2", role: "seller" }));
    await expect(signIn("s@x.co", "pw")).resolves.toMatchObject({ role: "seller" });
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBe("jwt-2");
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBe("s@x.co");
  });

  it.each([
    ["registerAccount", () => registerAccount(request)],
    ["signIn", () => signIn("s@x.co", "pw")],
  ])("%s fails, storing nothing, when the answer carries no token", async (_name, call) => {
    installFakeFetch(json({ role: "buyer" }));
    await expect(call()).rejects.toThrow();
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBeNull();
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBeNull();
  });

  it("a wrong password fails with the gateway's text and keeps an earlier session", async () => {
    localStorage.setItem(ACCESS_TOKEN_KEY, "old");
    localStorage.setItem(LOGIN_EMAIL_KEY, "old@x.co");
    installFakeFetch({ status: 401, body: '{"detail":"Invalid credentials"}' });
    await expect(signIn("s@x.co", "bad")).rejects.toThrow(/^Gateway 401: Invalid credentials$/);
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBe("old");
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBe("old@x.co");
  });
});
