// The gateway client and session: everything the interface needs to talk to the service and
// to know who the user is. Views import from here, never from the files behind it.
export {
  API_PREFIX,
  DEFAULT_GATEWAY_URL,
  DEFAULT_TIMEOUT_MS,
  gatewayBaseAddress,
  publicWebAddress,
} from "./config";
export { GatewayError, gatewayAddress, gatewayRequest, type GatewayRequestOptions } from "./transport";
export { failureDetail } from "./failureDetail";
export * from "./records";
export { defaultStrategy, mergeStrategy, STRATEGY_SECTIONS, type StrategyConfig } from "./strategy";
export { idempotencyKeyFor, productPayload, type ProductForm } from "./productPayload";
export {
  isSignedIn,
  storedAccessToken,
  storedLoginEmail,
  storedUserRole,
  storeUserRole,
  tokenExpiry,
  toUserRole,
  type UserRole,
} from "./session";
export { anonymousId, referralCode } from "./identity";
export {
  linkFunnelSession,
  reportAppOpen,
  reportFunnelEvent,
  reportInputRequirement,
  type FunnelEventName,
} from "./funnel";
export * from "./endpoints/account";
export * from "./endpoints/home";
export * from "./endpoints/inquiry";
export * from "./endpoints/sellerQuotes";
export * from "./endpoints/negotiations";
export * from "./endpoints/store";
export * from "./endpoints/customers";
export { ACCESS_TOKEN_KEY, ANON_ID_KEY, LOGIN_EMAIL_KEY, REF_CODE_KEY, USER_ROLE_KEY } from "./keys";
