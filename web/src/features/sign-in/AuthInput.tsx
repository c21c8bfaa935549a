import { useId } from "react";

export interface AuthInputProps {
  label: string;
  placeholder: string;
  type: "email" | "password" | "text" | "tel";
  value: string;
  autoComplete: string;
  /** Registration marks its fields and shows their messages; sign-in does neither. */
  required: boolean;
  message: string | null;
  onChange: (value: string) => void;
  onBlur?: () => void;
}

export function AuthInput(props: AuthInputProps) {
  const id = useId();
  const messageId = `${id}-message`;
  return (
    <div className="authdlg__field">
      <label htmlFor={id} className="authdlg__label">
        {props.label}
        {props.required && (
          <span className="authdlg__mark" aria-hidden="true">
            *
          </span>
        )}
      </label>
      <input
        id={id}
        className={`authdlg__input${props.message ? " authdlg__input--invalid" : ""}`}
        type={props.type}
        value={props.value}
        placeholder={props.placeholder}
        autoComplete={props.autoComplete}
        aria-required={props.required || undefined}
        aria-invalid={props.message ? true : undefined}
        aria-describedby={props.message ? messageId : undefined}
        onChange={(event) => props.onChange(event.target.value)}
        onBlur={props.onBlur}
      />
      {props.message && (
        <span id={messageId} className="authdlg__field-message">
          {props.message}
        </span>
      )}
    </div>
  );
}
