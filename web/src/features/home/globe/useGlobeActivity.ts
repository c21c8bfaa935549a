import { useEffect, useState } from "react";

export const OVERLAY_HIDE_MS = 3000;
export const IDLE_MS = 5000;

const EVENTS = ["mousemove", "wheel", "mousedown"] as const;

/**
 * Pointer activity anywhere in the window: the overlays show while the user has been active in
 * the last 3 s, and the globe counts as idle after 5 s without activity.
 */
export function useGlobeActivity(): { overlaysShown: boolean; idle: boolean } {
  const [overlaysShown, setOverlaysShown] = useState(true);
  const [idle, setIdle] = useState(false);

  useEffect(() => {
    let overlayTimer = 0;
    let idleTimer = 0;
    const arm = () => {
      window.clearTimeout(overlayTimer);
      window.clearTimeout(idleTimer);
      overlayTimer = window.setTimeout(() => setOverlaysShown(false), OVERLAY_HIDE_MS);
      idleTimer = window.setTimeout(() => setIdle(true), IDLE_MS);
    };
    const onActivity = () => {
      setOverlaysShown(true);
      setIdle(false);
      arm();
    };
    arm();
    for (const e of EVENTS) window.addEventListener(e, onActivity, { passive: true });
    return () => {
      window.clearTimeout(overlayTimer);
      window.clearTimeout(idleTimer);
      for (const e of EVENTS) window.removeEventListener(e, onActivity);
    };
  }, []);

  return { overlaysShown, idle };
}

/** A media query's match, followed live. */
export function useMediaFlag(query: string): boolean {
  const [matches, setMatches] = useState(() =>
    typeof window.matchMedia === "function" ? window.matchMedia(query).matches : false,
  );
  useEffect(() => {
    if (typeof window.matchMedia !== "function") return;
    const mq = window.matchMedia(query);
    const onChange = () => setMatches(mq.matches);
    onChange();
    mq.addEventListener("change", onChange);
    return () => mq.removeEventListener("change", onChange);
  }, [query]);
  return matches;
}
