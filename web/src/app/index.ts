export { Frame, USER_ROLE_KEY } from "./Frame";
export { FrameBoundary, RootBoundary } from "./boundaries";
