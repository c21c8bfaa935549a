import { describeEndpointCases, type EndpointCase } from "../gateway/endpointCases";
import { fetchCountryCities, fetchCountryStats } from "./queries";

const rows: EndpointCase[] = [
  { name: "fetchCountryStats", call: fetchCountryStats, method: "GET", path: "/stats/geo/countries" },
  {
    name: "fetchCountryCities",
    call: () => fetchCountryCities("CN"),
    method: "GET",
    path: "/stats/geo/country/CN/cities",
  },
];

describeEndpointCases(rows);
