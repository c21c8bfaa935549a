import { useLayoutEffect, useRef } from "react";
import { COUNT_UP_MS, countUpText, countUpValue } from "./reportRules";

export interface CountUpProps {
  value: number;
  /** Text before and after the climbing number (currency symbol, suffix, unit). */
  prefix?: string;
  suffix?: string;
  className?: string;
}

/**
 * A number that climbs from 0 to its value over one display-frame loop. Each frame writes the
 * number straight into its own text node: a React render per frame for every figure of the
 * report costs more script time than a frame can spare.
 */
export function CountUp({ value, prefix = "", suffix = "", className }: CountUpProps) {
  const number = useRef<HTMLSpanElement>(null);

  // A layout effect, so a new value reads 0 before the browser paints the old figure again.
  useLayoutEffect(() => {
    const node = number.current;
    if (!node) return;
    node.textContent = countUpText(value, 0);
    let frame = 0;
    let start: number | null = null;
    const step = (now: number) => {
      if (start === null) start = now;
      const elapsed = now - start;
      const done = elapsed >= COUNT_UP_MS;
      node.textContent = countUpText(value, done ? value : countUpValue(value, elapsed));
      if (!done) frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [value]);

  // The number's span has no React children: only the effect above writes into it.
  return (
    <span className={className} data-count-up={value}>
      {prefix}
      <span ref={number} />
      {suffix}
    </span>
  );
}
