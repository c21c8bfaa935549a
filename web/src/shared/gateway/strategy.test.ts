import { describe, expect, it } from "vitest";
import { defaultStrategy, mergeStrategy } from "./strategy";

describe("defaultStrategy", () => {
  it("holds the client-side defaults", () => {
    expect(defaultStrategy()).toEqual({
      quotation: {
        targetProfitMargin: 20,
        floorPrice: 0,
        targetPrice: 0,
        currency: "CNY",
        maxConcessionPerRound: 3,
      },
      selection: {
        regions: ["CN"],
        preferLargeFactory: true,
        maxSupplierCount: 50,
        minProductionCapacity: 10000,
        acceptTradingCompany: false,
      },
      quality: {
        requireISO9001: false,
        requireSiteInspection: false,
        requiredCertifications: [],
        requireSample: true,
      },
      reply: {
        timeoutMinutes: 3,
        maxRounds: 5,
        concurrency: 10,
        autoAcceptThreshold: 5,
        autoBlacklistOnTimeout: false,
      },
      reporting: { mode: "per_deal", digestTime: "20:00", pushToMobile: true, emailCC: [] },
    });
  });

  it("hands out a fresh copy each time", () => {
    const first = defaultStrategy();
    first.selection.regions.push("US");
    first.reply.maxRounds = 99;
    expect(defaultStrategy().selection.regions).toEqual(["CN"]);
    expect(defaultStrategy().reply.maxRounds).toBe(5);
  });
});

describe("mergeStrategy", () => {
  it.each([undefined, null, "text", [], {}])("gives the full defaults for %j", (config) => {
    expect(mergeStrategy(config)).toEqual(defaultStrategy());
  });

  it("lays the answer's fields over the defaults, section by section", () => {
    const merged = mergeStrategy({ reply: { maxRounds: 8 } });
    expect(merged).toEqual({ ...defaultStrategy(), reply: { ...defaultStrategy().reply, maxRounds: 8 } });
  });

  it("keeps fields the answer adds and ignores sections that are not objects", () => {
    const merged = mergeStrategy({
      quotation: { currency: "USD", newField: "kept" },
      selection: "broken",
      reporting: { emailCC: ["a@b.co"] },
    });
    expect(merged.quotation).toEqual({ ...defaultStrategy().quotation, currency: "USD", newField: "kept" });
    expect(merged.selection).toEqual(defaultStrategy().selection);
    expect(merged.reporting.emailCC).toEqual(["a@b.co"]);
    expect(merged.reporting.mode).toBe("per_deal");
  });

  it("does not share lists with the defaults after a merge", () => {
    mergeStrategy({}).quality.requiredCertifications.push("CE");
    expect(defaultStrategy().quality.requiredCertifications).toEqual([]);
  });
});
