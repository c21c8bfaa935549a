import { describeEndpointCases, type EndpointCase } from "../../shared/gateway/endpointCases";
import { confirmDealResult, confirmQuote, fetchMyDealResults, fetchMyQuotes, reviseQuote } from "./queries";

const rows: EndpointCase[] = [
  { name: "fetchMyQuotes", call: fetchMyQuotes, method: "GET", path: "/inquiry/quotes/mine" },
  { name: "confirmQuote", call: () => confirmQuote(7), method: "POST", path: "/inquiry/quotes/7/confirm" },
  {
    name: "reviseQuote",
    call: () => reviseQuote(7, { unitPrice: 9.5, moq: 100, leadTimeDays: 14, validityHours: 48 }),
    method: "POST",
    path: "/inquiry/quotes/7/revise",
    body: { unit_price: 9.5, moq: 100, lead_time_days: 14, validity_hours: 48 },
  },
  {
    name: "reviseQuote with terms left empty",
    call: () => reviseQuote(7, { unitPrice: 9.5, moq: null, leadTimeDays: null, validityHours: 720 }),
    method: "POST",
    path: "/inquiry/quotes/7/revise",
    body: { unit_price: 9.5, moq: null, lead_time_days: null, validity_hours: 720 },
  },
  {
    name: "fetchMyDealResults",
    call: fetchMyDealResults,
    method: "GET",
    path: "/negotiations/deal-results/mine",
  },
  {
    name: "confirmDealResult",
    call: () => confirmDealResult(3),
    method: "POST",
    path: "/negotiations/deal-results/3/confirm",
  },
];

describeEndpointCases(rows);
