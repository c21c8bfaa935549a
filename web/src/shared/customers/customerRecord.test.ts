import { describe, expect, it } from "vitest";
import { customerFromCity, customerRecordFrom } from "./customerRecord";

describe("a customer record from elsewhere", () => {
  it.each([
    ["nothing", null, null],
    ["text", "N-1", null],
    ["a record without an id", { anonymousName: "A" }, null],
    ["a numeric id", { id: 7 }, null],
    ["an empty id", { id: "" }, null],
  ])("%s is no customer", (_name, value, want) => {
    expect(customerRecordFrom(value)).toEqual(want);
  });

  it("fills missing or mistyped text fields with empty text and keeps a real name only when there is one", () => {
    expect(customerRecordFrom({ id: "N-1", anonymousName: 5, city: "Lagos", realName: "" })).toEqual({
      id: "N-1",
      anonymousName: "",
      country: "",
      city: "Lagos",
      customerType: "",
      lastMessage: "",
      lastMessageTime: "",
    });
    expect(customerRecordFrom({ id: "N-1", realName: "Acme", extra: true })).toMatchObject({
      realName: "Acme",
    });
    expect(customerRecordFrom({ id: "N-1", realName: "Acme", extra: true })).not.toHaveProperty("extra");
  });

  it("places a city drawer's customer in its city and country", () => {
    const customer = {
      id: "N-3",
      anonymousName: "Delta",
      customerType: "key",
      lastMessage: "",
      lastMessageTime: "",
    };
    expect(customerFromCity(customer, "Shenzhen", "CN")).toEqual({
      ...customer,
      city: "Shenzhen",
      country: "CN",
    });
  });
});
