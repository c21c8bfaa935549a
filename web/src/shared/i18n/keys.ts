// Translation keys are the English dictionary's text entries, so a key English lacks is a type
// error where it is written rather than a raw key on screen.
import type english from "./locales/en.json";

type English = typeof english;

export type TranslationKey = {
  [K in keyof English]: English[K] extends string ? K : never;
}[keyof English];

export type TranslateParams = Record<string, unknown>;

/** The shape of `t`, for code that is handed the lookup rather than calling the hook. */
export type Translate = (key: TranslationKey, params?: TranslateParams) => string;
