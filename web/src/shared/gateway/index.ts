// The gateway client and session: the transport, the session, the records and the endpoint
// functions that more than one feature calls. A request only one feature makes lives in that
// feature's queries.ts, built on the helpers exported here.
export {
  API_PREFIX,
  DEFAULT_GATEWAY_URL,
  DEFAULT_TIMEOUT_MS,
  gatewayBaseAddress,
  publicWebAddress,
} from "./config";
export { GatewayError, gatewayAddress, gatewayRequest, needsSignIn, type GatewayRequestOptions } from "./transport";
export { failureDetail } from "./failureDetail";
export { getJson, postJson, putJson, query, reportLanguage, segment } from "./request";
export {
  toActiveConnection,
  toCascadeState,
  toDealConfirmation,
  toHumanConfirmation,
  toNegotiationBoard,
  toNegotiationDetail,
  toNegotiationMessage,
  toNegotiationNode,
  type ActiveConnection,
  type CascadeState,
  type DealConfirmation,
  type HumanConfirmation,
  type NegotiationBoard,
  type NegotiationDetail,
  type NegotiationMessage,
  type NegotiationNode,
} from "./records";
export {
  defaultStrategy,
  fetchStrategy,
  mergeStrategy,
  saveStrategy,
  STRATEGY_SECTIONS,
  type StrategyConfig,
} from "./strategy";
export { fetchMe, type AccountSummary } from "./account";
export { fetchMyDeals, fetchNegotiationBoard, type DealSummary, type MyDeals } from "./negotiations";
export { matchImage, type ImageMatchAnswer, type ImageMatchRequest } from "./match";
export {
  isSignedIn,
  storedAccessToken,
  storedLoginEmail,
  storedUserRole,
  storeSession,
  storeUserRole,
  tokenExpiry,
  toUserRole,
  type UserRole,
} from "./session";
export { anonymousId, referralCode } from "./identity";
export { randomBase36, randomUuid } from "./random";
export {
  linkFunnelSession,
  reportAppOpen,
  reportFunnelEvent,
  reportInputRequirement,
  type FunnelEventName,
} from "./funnel";
export { ACCESS_TOKEN_KEY, ANON_ID_KEY, LOGIN_EMAIL_KEY, REF_CODE_KEY, USER_ROLE_KEY } from "./keys";
