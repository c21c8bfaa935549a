// The contract every interface dictionary keeps with the English one, and the signs of text left
// untranslated. Shared by the unit test (every language, every run) and the translators' command
// line check, so both judge a dictionary the same way.

/** Texts that may equal the English on purpose: product and provider names, codes, samples. */
export const SAME_AS_ENGLISH = new Set([
  "auth_email_placeholder",
  "auth_password_placeholder",
  "auth_phone_placeholder",
  "agent_provider_openai",
  "agent_provider_claude",
  "agent_provider_deepseek",
  "agent_provider_gemini",
  "agent_provider_qwen",
  "agent_provider_doubao",
  "agent_provider_kimi",
  "agent_provider_glm",
  "agent_provider_meta",
  "agent_provider_mistral",
  "agent_provider_grok",
  "ai_agent_provider_kimi",
  "ai_agent_provider_zhipu",
  "store_sku_placeholder",
  "wb_moq_short",
  "wb_moq",
  "pr_moq",
  "chat_btn_moq",
  "count_unit_people",
  "store_faq_title",
  "store_mod_faq",
]);

/** How many other texts may equal the English before a dictionary counts as untranslated. */
export const MAX_SAME_AS_ENGLISH = 15;

/** Share of texts in Latin letters above which an own-script language counts as untranslated. */
export const MAX_LATIN_SHARE = 0.1;

// Languages written in a script of their own; their texts should be mostly in it.
const OWN_SCRIPT = {
  zh: "Han",
  ja: "Han|Hiragana|Katakana",
  ko: "Hangul|Han",
  ru: "Cyrillic",
  uk: "Cyrillic",
  bg: "Cyrillic",
  be: "Cyrillic",
  kk: "Cyrillic",
  ky: "Cyrillic",
  mk: "Cyrillic",
  mn: "Cyrillic",
  sr: "Cyrillic",
  tt: "Cyrillic",
  ar: "Arabic",
  fa: "Arabic",
  ur: "Arabic",
  ps: "Arabic",
  ug: "Arabic",
  he: "Hebrew",
  el: "Greek",
  th: "Thai",
  lo: "Lao",
  km: "Khmer",
  my: "Myanmar",
  hi: "Devanagari",
  mr: "Devanagari",
  ne: "Devanagari",
  sa: "Devanagari",
  kok: "Devanagari",
  bn: "Bengali",
  as: "Bengali",
  pa: "Gurmukhi",
  gu: "Gujarati",
  or: "Oriya",
  ta: "Tamil",
  te: "Telugu",
  kn: "Kannada",
  ml: "Malayalam",
  hy: "Armenian",
  ka: "Georgian",
  am: "Ethiopic",
  chr: "Cherokee",
};

export function ownScriptOf(code) {
  return OWN_SCRIPT[code];
}

const TABLE_KEYS = new Set(["weekDays", "countryNames"]);

export function placeholdersOf(text) {
  return [...text.matchAll(/\{(\w+)\}/g)].map((m) => m[1]).sort();
}

function letters(text) {
  return text.replace(/\{\w+\}/g, "").match(/\p{L}/gu) ?? [];
}

function isMostlyLatin(text) {
  const all = letters(text);
  const latin = all.filter((c) => /\p{Script=Latin}/u.test(c));
  return all.length > 0 && latin.length * 2 > all.length;
}

/**
 * Problems of one complete dictionary (`code` names its language) against English: keys missing
 * or unknown, texts that are not texts or are empty, placeholders that differ, and too many
 * texts left as English or in Latin letters where the language has its own script.
 */
export function dictionaryProblems(code, dictionary, english) {
  const problems = [];
  const englishTexts = Object.entries(english).filter(([key]) => !TABLE_KEYS.has(key));
  for (const [key] of englishTexts) if (!(key in dictionary)) problems.push(`${key}: missing`);
  for (const [key, text] of Object.entries(dictionary)) {
    if (TABLE_KEYS.has(key)) continue;
    if (!(key in english)) problems.push(`${key}: not an English key`);
    else if (typeof text !== "string" || text.trim() === "") problems.push(`${key}: not a text`);
    else if (placeholdersOf(text).join() !== placeholdersOf(english[key]).join())
      problems.push(
        `${key}: placeholders {${placeholdersOf(text)}} instead of {${placeholdersOf(english[key])}}`,
      );
  }
  const candidates = englishTexts.filter(
    ([key, text]) =>
      !SAME_AS_ENGLISH.has(key) && typeof dictionary[key] === "string" && letters(text).length > 0,
  );
  const same = candidates.filter(([key, text]) => dictionary[key] === text).map(([key]) => key);
  if (same.length > MAX_SAME_AS_ENGLISH)
    problems.push(
      `${same.length} texts equal the English (at most ${MAX_SAME_AS_ENGLISH}): ${same.join(", ")}`,
    );
  if (ownScriptOf(code)) {
    const latin = candidates.filter(([key]) => isMostlyLatin(dictionary[key])).map(([key]) => key);
    if (latin.length > candidates.length * MAX_LATIN_SHARE)
      problems.push(
        `${latin.length} of ${candidates.length} texts are mostly Latin letters (at most ${Math.round(MAX_LATIN_SHARE * 100)} %): ${latin.join(", ")}`,
      );
  }
  return problems;
}

/**
 * The texts a back-translation review reads: `size` keys spread evenly over the whole
 * dictionary in English key order, so every screen's group has its turn. Each language reads
 * its own sample (the spread starts at a place derived from its code), so a reviewer of several
 * languages does not meet the same English every time.
 */
export function reviewSample(english, size = 30, code = "") {
  const keys = Object.keys(english).filter((key) => !TABLE_KEYS.has(key) && !SAME_AS_ENGLISH.has(key));
  const step = keys.length / size;
  let hash = 0;
  for (const c of code) hash = (hash * 31 + c.codePointAt(0)) % 9973;
  const start = code ? (hash % 997) / 997 : 0.5;
  return Array.from({ length: Math.min(size, keys.length) }, (_, i) => keys[Math.floor((i + start) * step)]);
}
