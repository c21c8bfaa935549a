// The sign-in dialog's submission: validation, the busy state, the banner with its shake, and
// what happens after the gateway has answered.
import { useCallback, useEffect, useRef, useState } from "react";
import { linkFunnelSession, reportFunnelEvent } from "../../shared/gateway/funnel";
import { storeUserRole, toUserRole, type UserRole } from "../../shared/gateway/session";
import type { TranslationKey } from "../../shared/i18n";
import {
  isBlank,
  missingFields,
  registrationRequest,
  REQUIRED_FIELDS,
  type AuthField,
  type AuthTab,
  type AuthValues,
  type RegistrationChoices,
} from "./authForm";
import { registerAccount, signIn } from "./queries";

export const SHAKE_MS = 500;

/** A banner holds either a translation key (re-read on a language change) or a ready text. */
export interface Banner {
  key?: TranslationKey;
  text?: string;
  /** Bumped for every message, so the same text shown twice still appears anew. */
  seq: number;
}

export type FieldErrors = Partial<Record<AuthField, boolean>>;

function useShake(): [boolean, () => void] {
  const [shaking, setShaking] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  useEffect(() => () => clearTimeout(timer.current), []);
  const shake = useCallback(() => {
    clearTimeout(timer.current);
    setShaking(true);
    timer.current = setTimeout(() => setShaking(false), SHAKE_MS);
  }, []);
  return [shaking, shake];
}

function errorText(error: unknown): string {
  return error instanceof Error ? error.message : typeof error === "string" ? error : "";
}

export function useAuthFlow(onAuthenticated: (role: UserRole) => void) {
  const [busy, setBusy] = useState(false);
  const [banner, setBanner] = useState<Banner | null>(null);
  const [fieldErrors, setFieldErrors] = useState<FieldErrors>({});
  const [shaking, shake] = useShake();
  // A ref, not state: a second click in the same tick must already see the first submission.
  const running = useRef(false);
  const seq = useRef(0);

  const showBanner = useCallback(
    (message: Omit<Banner, "seq">) => {
      seq.current += 1;
      setBanner({ ...message, seq: seq.current });
      shake();
    },
    [shake],
  );

  const clearBanner = useCallback(() => setBanner(null), []);

  const checkField = useCallback((field: AuthField, value: string) => {
    setFieldErrors((errors) => ({ ...errors, [field]: isBlank(value) }));
  }, []);

  const clearFieldError = useCallback((field: AuthField) => {
    setFieldErrors((errors) => (errors[field] ? { ...errors, [field]: false } : errors));
  }, []);

  const submit = useCallback(
    async (tab: AuthTab, values: AuthValues, choices: RegistrationChoices) => {
      if (running.current) return;
      running.current = true;
      setBanner(null);
      setBusy(true);
      let role: UserRole | null = null;
      try {
        const missing = missingFields(values, tab);
        if (tab === "register") {
          const errors: FieldErrors = {};
          for (const field of REQUIRED_FIELDS.register) errors[field] = missing.includes(field);
          setFieldErrors(errors);
        }
        if (missing.length > 0) {
          showBanner({ key: "auth_please_fill_all" });
          return;
        }
        if (tab === "register") {
          await registerAccount(registrationRequest(values, choices));
          role = choices.role;
        } else {
          role = toUserRole((await signIn(values.email, values.password)).role);
        }
        storeUserRole(role);
      } catch (error) {
        const text = errorText(error);
        showBanner(text ? { text } : { key: "auth_error" });
      } finally {
        running.current = false;
        setBusy(false);
      }
      if (role === null) return;
      if (tab === "register") {
        // Neither is waited for: the user is in, whatever the funnel does.
        void reportFunnelEvent("register");
        void linkFunnelSession();
      }
      onAuthenticated(role);
    },
    [onAuthenticated, showBanner],
  );

  return { busy, banner, fieldErrors, shaking, submit, clearBanner, checkField, clearFieldError };
}
