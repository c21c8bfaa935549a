import { describe, expect, it } from "vitest";
import { EMPTY_VALUES, missingFields, registrationRequest, type AuthValues } from "./authForm";
import { defaultCountryFor, REGISTRATION_COUNTRIES } from "./registrationCountries";

const filled: AuthValues = {
  email: "a@b.co",
  password: "pw",
  companyName: "Acme",
  contactName: "Li",
  phone: "+86 1",
};

describe("missingFields", () => {
  it.each<[string, Partial<AuthValues>, "register" | "login", string[]]>([
    ["all filled", {}, "register", []],
    ["company of blanks only", { companyName: "   " }, "register", ["companyName"]],
    ["tab and newline count as blank", { phone: "\t\n" }, "register", ["phone"]],
    ["several empty, in form order", { phone: "", email: "" }, "register", ["email", "phone"]],
    ["sign-in ignores registration fields", { companyName: "", contactName: "" }, "login", []],
    ["sign-in without a password", { password: "" }, "login", ["password"]],
    ["sign-in with a password of spaces", { password: "  " }, "login", []],
    ["sign-in without anything", { email: "", password: "" }, "login", ["email", "password"]],
  ])("%s", (_name, change, tab, expected) => {
    expect(missingFields({ ...filled, ...change }, tab)).toEqual(expected);
  });

  it("an empty form misses everything", () => {
    expect(missingFields(EMPTY_VALUES, "register")).toHaveLength(5);
  });
});

describe("registrationRequest", () => {
  it("sends the values as typed, e-mail and phone twice", () => {
    const values = { ...filled, email: " A@B.co ", companyName: " Acme " };
    expect(
      registrationRequest(values, {
        role: "seller",
        country: "DE",
        language: "de",
        referralCode: "PARTNER1",
      }),
    ).toEqual({
      email: " A@B.co ",
      password: "pw",
      role: "seller",
      company_name: " Acme ",
      contact_name: "Li",
      contact_phone: "+86 1",
      contact_email: " A@B.co ",
      phone: "+86 1",
      country: "DE",
      language: "de",
      referral_code: "PARTNER1",
    });
  });

  it("leaves the referral code out when there is none", () => {
    const request = registrationRequest(filled, {
      role: "buyer",
      country: "CN",
      language: "zh",
      referralCode: "",
    });
    expect(request).not.toHaveProperty("referral_code");
  });
});

describe("registration countries", () => {
  it("are the 77 distinct codes, China first", () => {
    expect(REGISTRATION_COUNTRIES).toHaveLength(77);
    expect(new Set(REGISTRATION_COUNTRIES).size).toBe(77);
    expect(REGISTRATION_COUNTRIES.slice(0, 3)).toEqual(["CN", "US", "JP"]);
    expect(REGISTRATION_COUNTRIES.at(-1)).toBe("MN");
  });

  it.each([
    ["zh", "CN"],
    ["en", "US"],
    ["ja", "JP"],
    ["ko", "KR"],
    ["fr", "FR"],
    ["de", "DE"],
    ["es", "ES"],
    ["pt", "BR"],
    ["ru", "RU"],
    ["ar", "SA"],
    ["tr", "TR"],
    ["vi", "VN"],
    ["it", "CN"],
    ["sw", "CN"],
    ["constructor", "CN"],
  ])("system language %s presets %s", (language, country) => {
    expect(defaultCountryFor(language)).toBe(country);
  });
});
