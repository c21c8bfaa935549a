import { useCallback, useEffect, useRef, useState } from "react";
import { useQuery } from "@tanstack/react-query";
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

export const homeQueryKeys = {
  deals: ["home", "my-deals"] as const,
  alerts: ["home", "my-alerts"] as const,
  digest: ["home", "my-digest"] as const,
};

/**
 * Counts, alerts and digest of a signed-in user, asked anew each time the screen becomes active.
 * A newer request of a kind cancels the older one, whose answer is then dropped; failures leave
 * what is shown.
 */
export function useHomeData(services: HomeServices, active: boolean): HomeData {
  // Fetched only when asked below, never on mount or by the query client on its own.
  const deals = useQuery({ queryKey: homeQueryKeys.deals, queryFn: () => services.fetchMyDeals(), enabled: false });
  const alerts = useQuery({ queryKey: homeQueryKeys.alerts, queryFn: () => services.fetchMyAlerts(), enabled: false });
  const digest = useQuery({ queryKey: homeQueryKeys.digest, queryFn: () => services.fetchMyDigest(), enabled: false });
  const { refetch: refetchDeals } = deals;
  const { refetch: refetchAlerts } = alerts;
  const { refetch: refetchDigest } = digest;

  useEffect(() => {
    if (!active) return;
    void refetchDeals();
    void refetchAlerts();
    void refetchDigest();
  }, [active, refetchDeals, refetchAlerts, refetchDigest]);

  const refreshDigest = useCallback(() => {
    void refetchDigest();
    void refetchAlerts();
  }, [refetchDigest, refetchAlerts]);

  // A later answer with more completed deals than the one before plays the celebration.
  const [celebrating, setCelebrating] = useState(false);
  const previousCompleted = useRef<number | null>(null);
  const pulseTimer = useRef(0);
  const s = deals.data?.summary;
  const completed = s ? num(s.completed) : null;
  useEffect(() => {
    if (completed === null) return;
    const before = previousCompleted.current;
    previousCompleted.current = completed;
    if (before === null || completed <= before) return;
    window.clearTimeout(pulseTimer.current);
    setCelebrating(true);
    pulseTimer.current = window.setTimeout(() => setCelebrating(false), CELEBRATION_MS);
  }, [completed, deals.dataUpdatedAt]);
  useEffect(() => () => window.clearTimeout(pulseTimer.current), []);

  const alertList = alerts.data?.alerts;
  return {
    summary: deals.data
      ? { active: num(s?.active_negotiations), pending: num(s?.pending_action), completed: completed ?? 0 }
      : null,
    alerts: Array.isArray(alertList) ? alertList : [],
    digest: digest.data ?? null,
    celebrating,
    refreshDigest,
  };
}
