// Weekday table: seven names from Sunday for every interface language.
import { join } from "node:path";
import { cldrLocale, readWideDays } from "../../i18n/cldr.mjs";
import { generatedDir, languageCodes, writeJsonIfChanged } from "../../i18n/output.mjs";
import { buildWeekdayRow, intlWeekdays } from "../../i18n/weekdayTable.mjs";

export default async function ({ webRoot, force }) {
  const english = intlWeekdays("en");
  const table = {};
  for (const code of languageCodes(webRoot)) {
    let wide = null;
    try {
      wide = readWideDays(code).format;
    } catch {
      /* a language without CLDR calendar data takes the platform's names below */
    }
    let fallback = english;
    try {
      fallback = intlWeekdays(cldrLocale(code));
    } catch {
      /* English stays the last resort */
    }
    table[code] = buildWeekdayRow(wide, fallback);
  }
  if (writeJsonIfChanged(join(generatedDir(webRoot), "weekdays.json"), table, force)) {
    console.log("data: weekday table written");
  }
}
