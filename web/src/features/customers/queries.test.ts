import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  describeEndpointCases,
  jsonReply as json,
  type EndpointCase,
} from "../../shared/gateway/endpointCases";
import { installFakeFetch, type FakeReply } from "../../shared/gateway/fakeFetch";
import { fetchCityCustomers, fetchCustomerTypes } from "./queries";

const rows: EndpointCase[] = [
  { name: "fetchCustomerTypes", call: fetchCustomerTypes, method: "GET", path: "/customer-types" },
  {
    name: "fetchCityCustomers defaults",
    call: () => fetchCityCustomers("São Paulo"),
    method: "GET",
    path: "/stats/geo/city/S%C3%A3o%20Paulo/customers?page=1&page_size=20",
  },
  {
    name: "fetchCityCustomers with iso2",
    call: () => fetchCityCustomers("Lagos", { page: 2, pageSize: 10, iso2: "NG" }),
    method: "GET",
    path: "/stats/geo/city/Lagos/customers?page=2&page_size=10&iso2=NG",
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

describe("fetchCustomerTypes", () => {
  const types = [
    { type: "key", count: 3 },
    { type: "new", count: 1 },
  ];
  it.each<[string, FakeReply, unknown]>([
    ["a bare list", json(types), types],
    ["a list under types", json({ types }), types],
    ["an object without types", json({ total: 4 }), []],
    ["types that are not a list", json({ types: { key: 3 } }), []],
    ["null", json(null), []],
    ["text", { body: "key,new", contentType: "text/plain" }, []],
  ])("%s", async (_name, reply, expected) => {
    installFakeFetch(reply);
    await expect(fetchCustomerTypes()).resolves.toEqual(expected);
  });
});
