// A number that climbs from 0 to its target over one display-frame loop.
import { useEffect, useState } from "react";
import { COUNT_UP_MS, countUpValue } from "./reportRules";

export function useCountUp(target: number): number {
  // The figure is kept with the target it climbs to, so a new target reads 0 from its first render.
  const [shown, setShown] = useState({ target, value: 0 });

  useEffect(() => {
    let frame = 0;
    let start: number | null = null;
    const step = (now: number) => {
      if (start === null) start = now;
      const elapsed = now - start;
      if (elapsed >= COUNT_UP_MS) {
        setShown({ target, value: target });
        return;
      }
      setShown({ target, value: countUpValue(target, elapsed) });
      frame = requestAnimationFrame(step);
    };
    frame = requestAnimationFrame(step);
    return () => cancelAnimationFrame(frame);
  }, [target]);

  return shown.target === target ? shown.value : 0;
}
