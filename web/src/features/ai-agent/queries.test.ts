import { describeEndpointCases, type EndpointCase } from "../../shared/gateway/endpointCases";
import { rateNegotiation } from "./queries";

const rows: EndpointCase[] = [
  {
    name: "rateNegotiation",
    call: () => rateNegotiation("12", 4, null),
    method: "POST",
    path: "/ratings/negotiation",
    body: { negotiation_id: 12, score: 4, comment: null },
  },
];

describeEndpointCases(rows);
