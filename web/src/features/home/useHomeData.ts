import { useCallback, useEffect, useRef, useState } from "react";
import { CELEBRATION_MS } from "./homeRules";
import type { Alert, Digest, HomeServices } from "./services";

export interface Summary {
  active: number;
  pending: number;
  completed: number;
}

export interface HomeData {
  summary: Summary | null;
  alerts: Alert[];
  digest: Digest | null;
  celebrating: boolean;
  /** Fetches the digest and the alerts again (the digest detail was opened). */
  refreshDigest(): void;
}

const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : 0);

/**
 * Counts, alerts and digest of a signed-in user. Each kind drops an answer that arrives after the
 * view has gone or after a newer request of the same kind; failures leave what is shown.
 */
export function useHomeData(services: HomeServices, active: boolean): HomeData {
  const [summary, setSummary] = useState<Summary | null>(null);
  const [alerts, setAlerts] = useState<Alert[]>([]);
  const [digest, setDigest] = useState<Digest | null>(null);
  const [celebrating, setCelebrating] = useState(false);
  const previousCompleted = useRef<number | null>(null);
  const generation = useRef({ deals: 0, alerts: 0, digest: 0 });
  const mounted = useRef(true);
  const pulseTimer = useRef(0);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
      window.clearTimeout(pulseTimer.current);
    };
  }, []);

  const latest = useCallback(
    <T>(kind: "deals" | "alerts" | "digest", request: () => Promise<T>, apply: (value: T) => void) => {
      const mine = ++generation.current[kind];
      request().then(
        (value) => {
          if (mounted.current && generation.current[kind] === mine) apply(value);
        },
        () => {
          /* silent: the element keeps its earlier content or stays away */
        },
      );
    },
    [],
  );

  const fetchAlerts = useCallback(
    () =>
      latest("alerts", services.fetchMyAlerts, (a) => setAlerts(Array.isArray(a?.alerts) ? a.alerts : [])),
    [latest, services],
  );
  const fetchDigest = useCallback(
    () => latest("digest", services.fetchMyDigest, (d) => setDigest(d ?? null)),
    [latest, services],
  );

  useEffect(() => {
    if (!active) return;
    latest("deals", services.fetchMyDeals, (answer) => {
      const s = answer?.summary ?? {};
      const completed = num(s.completed);
      if (previousCompleted.current !== null && completed > previousCompleted.current) {
        window.clearTimeout(pulseTimer.current);
        setCelebrating(true);
        pulseTimer.current = window.setTimeout(() => setCelebrating(false), CELEBRATION_MS);
      }
      previousCompleted.current = completed;
      setSummary({ active: num(s.active_negotiations), pending: num(s.pending_action), completed });
    });
    fetchAlerts();
    fetchDigest();
  }, [active, latest, services, fetchAlerts, fetchDigest]);

  const refreshDigest = useCallback(() => {
    fetchDigest();
    fetchAlerts();
  }, [fetchDigest, fetchAlerts]);

  return { summary, alerts, digest, celebrating, refreshDigest };
}
