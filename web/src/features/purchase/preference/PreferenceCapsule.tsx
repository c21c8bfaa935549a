// The sourcing-preference pill in the purchase view's header, with its panel of two sliders.
// Loads and saves are quiet: on failure the capsule keeps what it showed.
import { useEffect, useRef, useState } from "react";
import { useMutation, useQuery } from "@tanstack/react-query";
import { isSignedIn } from "../../../shared/gateway";
import { localeAccessor, type TranslationKey } from "../../../shared/i18n";
import { fetchPreferences, savePreferences, type PreferenceChange, type Preferences } from "../queries";
import {
  DEFAULT_POOL,
  DEFAULT_STANCE,
  poolWarns,
  stanceFromPriceWeight,
  stanceHintKey,
  stanceLabelKey,
  weightPercent,
} from "./preferenceRules";
import "./preference.css";

export interface PreferenceCapsuleProps {
  /** The frame's signed-in flag; the capsule loads only when it is set and the token is unexpired. */
  signedIn: boolean;
}

export const PREFERENCES_QUERY_KEY = ["purchase", "preferences"] as const;
const APPLIED_MS = 1200;

const WEIGHTS: { key: TranslationKey; field: keyof NonNullable<Preferences["weights"]> }[] = [
  { key: "pref_weight_price", field: "price" },
  { key: "pref_weight_trust", field: "trust" },
  { key: "pref_weight_speed", field: "speed" },
  { key: "pref_weight_capacity", field: "capacity" },
  { key: "pref_weight_scale", field: "scale" },
];

interface CapsuleState {
  /** The answer the sliders were last placed from, so a new load places them again. */
  placedFrom: Preferences | undefined;
  record: Preferences | null;
  stance: number;
  pool: number;
}

export function PreferenceCapsule({ signedIn }: PreferenceCapsuleProps) {
  const { t } = localeAccessor();
  const [state, setState] = useState<CapsuleState>({
    placedFrom: undefined,
    record: null,
    stance: DEFAULT_STANCE,
    pool: DEFAULT_POOL,
  });
  const [open, setOpen] = useState(false);
  const [appliedAt, setAppliedAt] = useState<number | null>(null);
  const root = useRef<HTMLDivElement>(null);

  const loaded = useQuery({
    queryKey: PREFERENCES_QUERY_KEY,
    queryFn: fetchPreferences,
    enabled: signedIn && isSignedIn(),
  });
  if (loaded.data && loaded.data !== state.placedFrom) {
    const data = loaded.data;
    setState({
      placedFrom: data,
      record: data,
      stance: data.weights ? stanceFromPriceWeight(data.weights.price) : state.stance,
      pool: data.pool_percent ?? state.pool,
    });
  }

  const save = useMutation({
    mutationFn: (change: PreferenceChange) => savePreferences(change),
    onSuccess: (answer) => {
      setState((prev) =>
        prev.record
          ? {
              ...prev,
              record: {
                ...prev.record,
                weights: answer.weights ?? prev.record.weights,
                pool_percent: answer.pool_percent ?? prev.record.pool_percent,
                pool_hint: answer.pool_hint ?? prev.record.pool_hint,
              },
            }
          : prev,
      );
      setAppliedAt(Date.now());
    },
  });

  useEffect(() => {
    if (appliedAt === null) return;
    const timer = setTimeout(() => setAppliedAt(null), APPLIED_MS);
    return () => clearTimeout(timer);
  }, [appliedAt]);

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (root.current && !root.current.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  const { record, stance, pool } = state;
  const footer = save.isPending
    ? t("pref_saving")
    : appliedAt !== null
      ? `✓ ${t("pref_applied")}`
      : record?.source === "mixed"
        ? t("pref_calibrated", { n: record.behavior_samples ?? 0 })
        : t("pref_auto_calibrate");

  return (
    <div className="pref-capsule" ref={root} data-preference-capsule="">
      <button
        type="button"
        className="pref-pill"
        title={t("pref_tooltip")}
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <span className="pref-pill__dot" aria-hidden="true" />
        <span data-pill-label="">
          {t(stanceLabelKey(record?.weights))} · {t("pref_pool")} {record?.pool_percent ?? DEFAULT_POOL}%
        </span>
        <span aria-hidden="true">{open ? "▴" : "▾"}</span>
      </button>
      {open ? (
        <div className="pref-panel" role="dialog" aria-label={t("pref_title")}>
          <div className="pref-row">
            <span>{t("pref_cheaper")}</span>
            <input
              type="range"
              min={0}
              max={100}
              value={stance}
              aria-label={`${t("pref_cheaper")} / ${t("pref_more_reliable")}`}
              data-slider="stance"
              onChange={(e) => {
                const value = Number(e.currentTarget.value);
                setState((prev) => ({ ...prev, stance: value }));
              }}
              onMouseUp={(e) => save.mutate({ slider: Number(e.currentTarget.value) })}
              onTouchEnd={(e) => save.mutate({ slider: Number(e.currentTarget.value) })}
            />
            <span>{t("pref_more_reliable")}</span>
          </div>
          <p className="pref-hint" data-hint="">
            {t(stanceHintKey(stance))}
          </p>
          <div className="pref-row">
            <span>{t("pref_qualified_pool")}</span>
            <input
              type="range"
              min={1}
              max={100}
              value={pool}
              aria-label={t("pref_qualified_pool")}
              data-slider="pool"
              onChange={(e) => {
                const value = Number(e.currentTarget.value);
                setState((prev) => ({ ...prev, pool: value }));
              }}
              onMouseUp={(e) => save.mutate({ pool_percent: Number(e.currentTarget.value) })}
              onTouchEnd={(e) => save.mutate({ pool_percent: Number(e.currentTarget.value) })}
            />
            <span data-pool-value="">{pool}%</span>
          </div>
          {record?.pool_hint ? (
            <p
              className={`pref-pool-hint${poolWarns(pool) ? " pref-pool-hint--warn" : ""}`}
              data-pool-hint=""
            >
              {record.pool_hint}
            </p>
          ) : null}
          {record?.weights ? (
            <div className="pref-weights" data-weights="">
              {WEIGHTS.map(({ key, field }) => (
                <span key={field} className="pref-weight">
                  {t(key)} {weightPercent(record.weights![field])}
                </span>
              ))}
            </div>
          ) : null}
          <div className="pref-footer" data-footer="">
            {footer}
          </div>
        </div>
      ) : null}
    </div>
  );
}

export default PreferenceCapsule;
