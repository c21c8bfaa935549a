import { describe, expect, it } from "vitest";
import { translate } from "../../../shared/i18n";
import { amountSuffix, currencySymbol, formatMoney, formatUnitPrice, unitLabel } from "./money";

describe("money display", () => {
  it.each([
    ["USD", "$"],
    ["EUR", "€"],
    ["CNY", "¥"],
    ["JPY", "¥"],
    ["", "¥"],
  ])("%s is written with %s", (currency, symbol) => {
    expect(currencySymbol(currency)).toBe(symbol);
  });

  it.each([
    // yuan outside Chinese carry the code so they are not read as yen
    [12, "CNY", "en", "¥12 CNY"],
    [12, "CNY", "de", "¥12 CNY"],
    [12, "CNY", "zh", "¥12"],
    [12, "CNY", "zh-TW", "¥12"],
    [12.5, "CNY", "en", "¥12.5 CNY"],
    [12.5, "CNY", "zh", "¥12.5"],
    [12.5, "USD", "en", "$12.5"],
    [3.456, "EUR", "zh", "€3.46"],
    [42.675000000000004, "CNY", "zh", "¥42.68"],
    [0, "USD", "en", "$0"],
    [null, "CNY", "en", "—"],
    [undefined, "USD", "en", "—"],
    [Number.NaN, "USD", "en", "—"],
  ])("%s %s in %s reads %s", (value, currency, lang, text) => {
    expect(formatMoney(value, currency, lang)).toBe(text);
  });

  it("adds the suffix only to yuan outside Chinese", () => {
    expect(amountSuffix("CNY", "en")).toBe(" CNY");
    expect(amountSuffix("USD", "en")).toBe("");
    expect(amountSuffix("CNY", "zh")).toBe("");
  });

  it.each([
    ["CNY", `/${translate("pr_unit_piece")}`],
    ["USD", "/pc"],
    ["EUR", "/pc"],
  ])("the unit after a %s price is %s", (currency, unit) => {
    expect(unitLabel(currency, translate)).toBe(unit);
  });

  it("joins price, suffix and unit, and leaves the unit off a missing price", () => {
    expect(formatUnitPrice(8, "CNY", "en", translate)).toBe(`¥8 CNY/${translate("pr_unit_piece")}`);
    expect(formatUnitPrice(8.2, "USD", "en", translate)).toBe("$8.2/pc");
    expect(formatUnitPrice(null, "USD", "en", translate)).toBe("—");
  });
});
