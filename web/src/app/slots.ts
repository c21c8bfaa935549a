// Chrome that later parts of the interface provide. Plain data: fill a slot with its component
// and the frame mounts it where it belongs; an empty slot draws nothing.
import type { ComponentType } from "react";
import CityDrawerSlot from "../features/customers/drawer/CityDrawerSlot";
import type { CustomerRef } from "../shared/views";

export interface BellSlotProps {
  signedIn: boolean;
  /** Makes "notifications" the current view. */
  onOpen(): void;
}

export interface CityDrawerSlotProps {
  city: unknown;
  role: "buyer" | "seller";
  onClose(): void;
  onCustomer(customer: CustomerRef): void;
}

export interface FrameSlots {
  bell: ComponentType<BellSlotProps> | null;
  cityDrawer: ComponentType<CityDrawerSlotProps> | null;
  updateBanner: ComponentType<object> | null;
}

export const frameSlots: FrameSlots = {
  bell: null,
  cityDrawer: CityDrawerSlot,
  updateBanner: null,
};
