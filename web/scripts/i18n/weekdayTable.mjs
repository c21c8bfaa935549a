// The weekday table: seven names from Sunday, for each interface language. CLDR's
// "format" names are the ones used inside a date ("lunedì"); the stand-alone ones are
// for a heading. The table takes the format names; a missing entry is taken from Intl.

export const DAY_IDS = ["sun", "mon", "tue", "wed", "thu", "fri", "sat"];

export function intlWeekdays(locale) {
  // 2023-01-01 was a Sunday; noon UTC keeps the date the same in every time zone label.
  const fmt = new Intl.DateTimeFormat(locale, { weekday: "long", timeZone: "UTC" });
  return DAY_IDS.map((_, i) => fmt.format(new Date(Date.UTC(2023, 0, 1 + i, 12))));
}

export function buildWeekdayRow(wide, fallback) {
  return DAY_IDS.map((id, i) => (typeof wide?.[id] === "string" && wide[id] !== "" ? wide[id] : fallback[i]));
}
