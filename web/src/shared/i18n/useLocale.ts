// The views' handle on localisation. The functions are renewed on every language change
// (and on the start-up redraw after a background load), so memoised results recompute.
import { useCallback, useEffect, useMemo, useState } from "react";
import { countryDisplayName } from "./countries";
import { currentLanguage, onLanguageChange, setLanguage, translate, weekdayName } from "./translate";
import type { Translate, TranslateParams, TranslationKey } from "./keys";

export interface LocaleAccess {
  lang: string;
  changeLang: (code: string) => void;
  t: Translate;
  tc: (worldMapName: string) => string;
  weekDay: (date: Date) => string;
}

export function useLocale(): LocaleAccess {
  const [state, setState] = useState(() => ({ lang: currentLanguage(), version: 0 }));

  useEffect(
    () => onLanguageChange((code) => setState((prev) => ({ lang: code, version: prev.version + 1 }))),
    [],
  );

  const changeLang = useCallback((code: string) => {
    setState((prev) => ({ lang: code, version: prev.version + 1 }));
    void setLanguage(code);
  }, []);

  const { lang, version } = state;
  return useMemo(() => {
    // Each render generation gets fresh function identities; `version` is what changes.
    void version;
    return {
      lang,
      changeLang,
      t: (key: TranslationKey, params?: TranslateParams) => translate(key, params),
      tc: (name: string) => countryDisplayName(name),
      weekDay: (date: Date) => weekdayName(date),
    };
  }, [lang, version, changeLang]);
}

/** The name the rest of the interface knows this hook by. */
export const localeAccessor = useLocale;
