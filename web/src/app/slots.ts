// Chrome that features provide. Plain data: fill a slot with its component and the frame mounts
// it where it belongs; an empty slot draws nothing.
import type { ComponentType } from "react";
import CityDrawerSlot, { type CityDrawerSlotProps } from "../features/customers/drawer/CityDrawerSlot";
import NotificationBell from "../features/notifications/NotificationBell";
import { UpdateBanner } from "../shared/update";

export interface BellSlotProps {
  signedIn: boolean;
  /** Makes "notifications" the current view. */
  onOpen(): void;
}

export interface FrameSlots {
  bell: ComponentType<BellSlotProps> | null;
  cityDrawer: ComponentType<CityDrawerSlotProps> | null;
  updateBanner: ComponentType<object> | null;
}

export const frameSlots: FrameSlots = {
  bell: NotificationBell,
  cityDrawer: CityDrawerSlot,
  updateBanner: UpdateBanner,
};
