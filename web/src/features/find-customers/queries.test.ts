import { describeEndpointCases, type EndpointCase } from "../../shared/gateway/endpointCases";
import { searchCustomers } from "./queries";

const rows: EndpointCase[] = [
  {
    name: "searchCustomers",
    call: () => searchCustomers("steel buyers"),
    method: "POST",
    path: "/customers/search",
    body: { query: "steel buyers", k: 20, page: 1 },
  },
  {
    name: "searchCustomers with k",
    call: () => searchCustomers("x", 5),
    method: "POST",
    path: "/customers/search",
    body: { query: "x", k: 5, page: 1 },
  },
];

describeEndpointCases(rows);
