// The country name table: for each interface language, two-letter region code -> name.
// Names are CLDR's region display names; Taiwan, Hong Kong and Macao are always named as
// parts of China, in the language's own way of writing that.

export const CHINA_PART_CODES = ["TW", "HK", "MO"];

// Languages that write the country before the place without a comma; Korean separates
// the words with a space, Chinese and Japanese run them together.
const PREFIX_JOINERS = { zh: "", ja: "", ko: " " };

/** Keeps only plain two-letter codes (drops "-alt-" variants and numeric areas). */
export function regionNames(territories) {
  const out = {};
  for (const [id, name] of Object.entries(territories)) {
    if (/^[A-Z]{2}$/.test(id) && typeof name === "string" && name !== "") out[id] = name;
  }
  return out;
}

/** Adds the language's name of China to a Taiwan/Hong Kong/Macao name that lacks it. */
export function withChina(code, name, chinaName) {
  if (!chinaName || name.toLocaleLowerCase().includes(chinaName.toLocaleLowerCase())) return name;
  const lang = code.split("-")[0];
  if (lang in PREFIX_JOINERS) return chinaName + PREFIX_JOINERS[lang] + name;
  return `${name}, ${chinaName}`;
}

/** One language's row: CLDR names, China rule applied, keys in code order. */
export function buildCountryRow(code, territories) {
  const names = regionNames(territories);
  for (const part of CHINA_PART_CODES) {
    if (names[part]) names[part] = withChina(code, names[part], names.CN);
  }
  return Object.fromEntries(
    Object.keys(names)
      .sort()
      .map((k) => [k, names[k]]),
  );
}
