import { useEffect, useRef, useState } from "react";
import { IDLE_AFTER_MS } from "./homeRules";

const EVENTS = ["mousemove", "mousedown", "keydown", "wheel", "touchstart"] as const;

/** Idle after three minutes without input anywhere in the window; any input ends it. */
export function useIdle(onIdleChange: (idle: boolean) => void): boolean {
  const [idle, setIdle] = useState(false);
  const report = useRef(onIdleChange);
  useEffect(() => {
    report.current = onIdleChange;
  }, [onIdleChange]);

  useEffect(() => {
    let timer = 0;
    const arm = () => {
      window.clearTimeout(timer);
      timer = window.setTimeout(() => setIdle(true), IDLE_AFTER_MS);
    };
    const onInput = () => {
      setIdle(false);
      arm();
    };
    arm();
    for (const e of EVENTS) window.addEventListener(e, onInput, { passive: true });
    return () => {
      window.clearTimeout(timer);
      for (const e of EVENTS) window.removeEventListener(e, onInput);
    };
  }, []);

  // The first value (false) is reported too, so the frame never keeps a stale idle flag.
  useEffect(() => report.current(idle), [idle]);
  return idle;
}
