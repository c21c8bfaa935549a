// Small timing and colour rules of the window chrome, kept apart from the components that use them.

/** Full-window background colour by the local hour (0 to 23). */
export function backgroundForHour(hour: number): string {
  if (hour >= 5 && hour <= 7) return "#0a0c16";
  if (hour >= 8 && hour <= 16) return "#05070f";
  if (hour >= 17 && hour <= 19) return "#0a0a12";
  return "#04060c";
}

export const TITLE_BAR_SHOW_PX = 24;
export const TITLE_BAR_KEEP_PX = 60;
export const TITLE_BAR_HIDE_DELAY_MS = 400;

export type TitleBarStep = "show" | "startHide" | "cancelHide" | "none";

/**
 * What a pointer at height y (px from the window's top) does to the title bar: near the top it
 * shows at once; well below it starts one hide timer; in the band between, a pending hide is
 * cancelled so the bar stays while the pointer lingers near it.
 */
export function titleBarStep(y: number, hidePending: boolean): TitleBarStep {
  if (y <= TITLE_BAR_SHOW_PX) return "show";
  if (y > TITLE_BAR_KEEP_PX) return hidePending ? "none" : "startHide";
  return "cancelHide";
}
