import { describe, expect, it } from "vitest";
import { readWideDays } from "./cldr.mjs";
import { buildWeekdayRow, intlWeekdays } from "./weekdayTable.mjs";

describe("weekday rows", () => {
  it.each([
    ["en", "Sunday", "Saturday"],
    ["zh", "星期日", "星期六"],
    ["lb", "Sonndeg", "Samschdeg"],
    ["it", "domenica", "sabato"],
  ])("%s runs from %s to %s", (code, first, last) => {
    const row = buildWeekdayRow(readWideDays(code).format, intlWeekdays("en"));
    expect(row).toHaveLength(7);
    expect([row[0], row[6]]).toEqual([first, last]);
  });

  it("fills a missing or empty name from the fallback", () => {
    const fallback = intlWeekdays("en");
    expect(buildWeekdayRow({ sun: "S", mon: "" }, fallback)).toEqual(["S", ...fallback.slice(1)]);
    expect(buildWeekdayRow(null, fallback)).toEqual(fallback);
  });

  it("starts the platform's list on Sunday", () => {
    expect(intlWeekdays("en")).toEqual([
      "Sunday",
      "Monday",
      "Tuesday",
      "Wednesday",
      "Thursday",
      "Friday",
      "Saturday",
    ]);
  });
});
