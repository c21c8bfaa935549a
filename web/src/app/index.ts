export { Frame, USER_ROLE_KEY } from "./Frame";
export { FrameBoundary, RootBoundary } from "./boundaries";
export { viewRegistry, type ViewEntry } from "./viewRegistry";
export { frameSlots, type FrameSlots } from "./slots";
export type { FrameViewProps } from "./viewProps";
export { VIEW_IDS, type ViewId, type Role, type CountryRef, type CustomerRef } from "../shared/views";
