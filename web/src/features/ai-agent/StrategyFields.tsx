// The strategy form's field kinds: number, text, select, on/off toggle and comma-separated list.
import { useId, useState, type ReactNode } from "react";
import type { Translate } from "../../shared/i18n";
import { joinList, numberFromField, splitList } from "./agentRules";

interface FieldProps {
  label: string;
  children(id: string): ReactNode;
}

function Field({ label, children }: FieldProps) {
  const id = useId();
  return (
    <div className="ag-field">
      <label className="ag-label" htmlFor={id}>
        {label}
      </label>
      {children(id)}
    </div>
  );
}

export function NumberField(props: { label: string; value: number; onChange(value: number): void }) {
  return (
    <Field label={props.label}>
      {(id) => (
        <input
          id={id}
          type="number"
          inputMode="decimal"
          value={Number.isFinite(props.value) ? props.value : 0}
          onChange={(e) => props.onChange(numberFromField(e.currentTarget.value))}
        />
      )}
    </Field>
  );
}

export function TextField(props: {
  label: string;
  value: string;
  placeholder?: string;
  onChange(value: string): void;
}) {
  return (
    <Field label={props.label}>
      {(id) => (
        <input
          id={id}
          type="text"
          value={props.value}
          placeholder={props.placeholder}
          onChange={(e) => props.onChange(e.currentTarget.value)}
        />
      )}
    </Field>
  );
}

export function SelectField(props: {
  label: string;
  value: string;
  options: readonly { value: string; label: string }[];
  onChange(value: string): void;
}) {
  return (
    <Field label={props.label}>
      {(id) => (
        <select id={id} value={props.value} onChange={(e) => props.onChange(e.currentTarget.value)}>
          {props.options.map((o) => (
            <option key={o.value} value={o.value}>
              {o.label}
            </option>
          ))}
        </select>
      )}
    </Field>
  );
}

/**
 * A list typed as one line. While the field is being typed in it keeps the typed text, so a comma
 * just typed is not swallowed before the next name; the list itself follows every keystroke, and
 * on leaving the field the text settles to the list joined by ", ".
 */
export function ListField(props: {
  label: string;
  value: readonly string[];
  placeholder?: string;
  onChange(value: string[]): void;
}) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <Field label={props.label}>
      {(id) => (
        <input
          id={id}
          type="text"
          value={typed ?? joinList(props.value)}
          placeholder={props.placeholder}
          onChange={(e) => {
            const text = e.currentTarget.value;
            setTyped(text);
            props.onChange(splitList(text));
          }}
          onBlur={() => setTyped(null)}
        />
      )}
    </Field>
  );
}

export function Toggle(props: {
  t: Translate;
  label: string;
  value: boolean;
  onChange(value: boolean): void;
}) {
  return (
    <div className="ag-toggle-row">
      <span className="ag-label">{props.label}</span>
      <button
        type="button"
        role="switch"
        aria-checked={props.value}
        aria-label={props.label}
        className={`ag-toggle${props.value ? " ag-toggle--on" : ""}`}
        onClick={() => props.onChange(!props.value)}
      >
        <span className="ag-toggle__knob" aria-hidden />
        <span className="ag-toggle__text">{props.t(props.value ? "agent_on" : "agent_off")}</span>
      </button>
    </div>
  );
}
