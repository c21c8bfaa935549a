// The strategy section: the account's strategy loaded on entry, the part of it this view edits in
// five cards, and its own save button. The answer to a save replaces the form.
import { useMutation, useQuery } from "@tanstack/react-query";
import { BadgeDollarSign, Bell, Factory, ShieldCheck, Timer } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import type { StrategyConfig } from "../../shared/gateway";
import type { Translate } from "../../shared/i18n";
import { FriendlyError, SkeletonList } from "../../shared/ui";
import { loadStrategy, storeStrategy, strategyQueryKey } from "./queries";
import {
  fieldValue,
  parseNumberField,
  STRATEGY_CARDS,
  withField,
  type StrategyCardIcon,
  type StrategyField,
} from "./settingsRules";

export const SAVED_NOTICE_MS = 2000;

const CARD_ICONS: Record<StrategyCardIcon, typeof Bell> = {
  quotation: BadgeDollarSign,
  selection: Factory,
  quality: ShieldCheck,
  reply: Timer,
  reporting: Bell,
};

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : "";
}

const numberText = (value: unknown) =>
  typeof value === "number" && Number.isFinite(value) ? String(value) : "";

/**
 * Keeps the text as typed, so "1." on the way to "1.5" is not rewritten; the record holds what the
 * text reads as, and leaving the field shows that reading (an emptied count shows its 1).
 */
function NumberField({
  id,
  field,
  value,
  onValue,
}: {
  id: string;
  field: StrategyField;
  value: unknown;
  onValue(value: number): void;
}) {
  const [text, setText] = useState(() => numberText(value));
  const shown = parseNumberField(field, text) === value ? text : numberText(value);
  return (
    <input
      id={id}
      type="number"
      inputMode={field.kind === "whole" ? "numeric" : "decimal"}
      step={field.kind === "whole" ? 1 : "any"}
      value={shown}
      onChange={(e) => {
        setText(e.target.value);
        onValue(parseNumberField(field, e.target.value));
      }}
      onBlur={() => setText(numberText(value))}
    />
  );
}

function FieldInput({
  field,
  strategy,
  onChange,
  t,
}: {
  field: StrategyField;
  strategy: StrategyConfig;
  onChange(next: StrategyConfig): void;
  t: Translate;
}) {
  const id = `st-${field.section}-${field.field}`;
  const value = fieldValue(strategy, field);
  const set = (next: unknown) => onChange(withField(strategy, field, next));
  if (field.kind === "check") {
    return (
      <label className="st-check" htmlFor={id}>
        <input id={id} type="checkbox" checked={value === true} onChange={(e) => set(e.target.checked)} />
        {t(field.label)}
      </label>
    );
  }
  let input;
  if (field.kind === "select") {
    input = (
      <select id={id} value={typeof value === "string" ? value : ""} onChange={(e) => set(e.target.value)}>
        {field.options.map((option) => (
          <option key={option.value} value={option.value}>
            {t(option.label)}
          </option>
        ))}
      </select>
    );
  } else if (field.kind === "time") {
    input = (
      <input
        id={id}
        type="time"
        value={typeof value === "string" ? value : ""}
        onChange={(e) => set(e.target.value)}
      />
    );
  } else {
    input = <NumberField id={id} field={field} value={value} onValue={set} />;
  }
  return (
    <div className="st-field">
      <label htmlFor={id}>{t(field.label)}</label>
      {input}
    </div>
  );
}

export function StrategyForm({
  strategy,
  onChange,
  t,
}: {
  strategy: StrategyConfig;
  onChange(next: StrategyConfig): void;
  t: Translate;
}) {
  return (
    <div className="st-cards">
      {STRATEGY_CARDS.map((card) => {
        const Icon = CARD_ICONS[card.icon];
        return (
          <section key={card.title} className="st-card" data-card={card.icon}>
            <h3 className="st-card__title">
              <Icon size={16} aria-hidden /> {t(card.title)}
            </h3>
            <div className="st-card__fields">
              {card.fields.map((field) => (
                <FieldInput key={field.field} field={field} strategy={strategy} onChange={onChange} t={t} />
              ))}
            </div>
          </section>
        );
      })}
    </div>
  );
}

export function StrategySection({ t }: { t: Translate }) {
  // Dropped as soon as the view goes, so coming back loads afresh and no edit meets a late answer.
  const loaded = useQuery({ queryKey: strategyQueryKey, queryFn: loadStrategy, gcTime: 0 });
  const [form, setForm] = useState<StrategyConfig | null>(null);
  const [takenAt, setTakenAt] = useState(0);
  if (loaded.data && loaded.dataUpdatedAt !== takenAt) {
    setTakenAt(loaded.dataUpdatedAt);
    setForm(loaded.data);
  }

  const [saved, setSaved] = useState(false);
  const savedTimer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(savedTimer.current), []);
  const save = useMutation({
    mutationFn: storeStrategy,
    onSuccess: (answer) => {
      if (answer) setForm(answer);
      setSaved(true);
      clearTimeout(savedTimer.current);
      savedTimer.current = setTimeout(() => setSaved(false), SAVED_NOTICE_MS);
    },
  });

  if (form === null) {
    if (loaded.isError) {
      return (
        <FriendlyError
          compact
          variant="warning"
          title={t("settings_load_strategy_failed")}
          message={errorText(loaded.error)}
          onRetry={() => void loaded.refetch()}
          retryLabel={t("retry")}
        />
      );
    }
    return <SkeletonList rows={2} variant="row" label={t("loading")} />;
  }

  return (
    <div className="st-section" data-testid="strategy-form">
      <StrategyForm strategy={form} onChange={setForm} t={t} />
      <button
        type="button"
        className="st-button st-button--primary st-button--wide"
        disabled={save.isPending}
        onClick={() => {
          setSaved(false);
          save.mutate(form);
        }}
      >
        {save.isPending
          ? t("settings_saving")
          : saved
            ? `✓ ${t("settings_strategy_saved")}`
            : t("settings_save_strategy")}
      </button>
      {save.isError ? (
        <FriendlyError
          compact
          variant="warning"
          title={t("settings_save_strategy_failed")}
          message={errorText(save.error)}
        />
      ) : null}
    </div>
  );
}
