import { countUpText } from "./reportRules";
import { useCountUp } from "./useCountUp";

export interface CountUpProps {
  value: number;
  /** Text before and after the climbing number (currency symbol, suffix, unit). */
  prefix?: string;
  suffix?: string;
  className?: string;
}

export function CountUp({ value, prefix = "", suffix = "", className }: CountUpProps) {
  const current = useCountUp(value);
  return (
    <span className={className} data-count-up={value}>
      {prefix}
      {countUpText(value, current)}
      {suffix}
    </span>
  );
}
