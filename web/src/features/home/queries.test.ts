import { describeEndpointCases, type EndpointCase } from "../../shared/gateway/endpointCases";
import { fetchMyAlerts, fetchMyDigest, matchDrawing } from "./queries";

const rows: EndpointCase[] = [
  { name: "fetchMyAlerts", call: fetchMyAlerts, method: "GET", path: "/alerts/me" },
  { name: "fetchMyDigest", call: fetchMyDigest, method: "GET", path: "/digest/me" },
  {
    name: "matchDrawing",
    call: () => matchDrawing({ imageB64: "eHl6", mimeType: "image/png", quantity: 2 }),
    method: "POST",
    path: "/match/drawing",
    body: { image_b64: "eHl6", mime_type: "image/png", drawing_text: null, quantity: 2, top_k: 10 },
    timeoutMs: 90_000,
  },
];

describeEndpointCases(rows);
