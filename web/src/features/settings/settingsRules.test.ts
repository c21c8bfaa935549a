import { afterEach, describe, expect, it } from "vitest";
import { defaultStrategy } from "../../shared/gateway";
import {
  API_KEY_KEY,
  API_PROVIDER_KEY,
  avatarLetter,
  fieldValue,
  keyConfigured,
  keyPlaceholder,
  parseNumberField,
  readModelSettings,
  STRATEGY_CARDS,
  withField,
  writeModelSettings,
  type StrategyField,
} from "./settingsRules";

const field = (name: string): StrategyField => {
  const found = STRATEGY_CARDS.flatMap((c) => c.fields).find((f) => f.field === name);
  if (!found) throw new Error(`no field ${name}`);
  return found;
};

afterEach(() => localStorage.clear());

describe("what a strategy number field reads as", () => {
  it.each([
    ["maxSupplierCount", "", 1],
    ["maxSupplierCount", "abc", 1],
    ["maxSupplierCount", "12.7", 12],
    ["maxSupplierCount", "0", 0],
    ["minProductionCapacity", "", 0],
    ["minProductionCapacity", "5000", 5000],
    ["timeoutMinutes", "", 1],
    ["maxRounds", "", 1],
    ["maxRounds", "7", 7],
    ["concurrency", "-", 1],
    ["floorPrice", "", 0],
    ["floorPrice", "12.5", 12.5],
    ["floorPrice", "1e400", 0],
    ["targetProfitMargin", "x", 0],
    ["maxConcessionPerRound", "2.5", 2.5],
    ["autoAcceptThreshold", "", 0],
  ])("%s typed as %j gives %d", (name, text, want) => {
    expect(parseNumberField(field(name), text)).toBe(want);
  });
});

describe("the edited part of the strategy", () => {
  it("covers exactly the fields this view edits and none of the lists", () => {
    const edited = STRATEGY_CARDS.flatMap((c) => c.fields.map((f) => `${f.section}.${f.field}`));
    expect(edited).toHaveLength(20);
    expect(edited).not.toEqual(
      expect.arrayContaining(["selection.regions", "quality.requiredCertifications", "reporting.emailCC"]),
    );
    const defaults = defaultStrategy();
    for (const f of STRATEGY_CARDS.flatMap((c) => c.fields)) expect(fieldValue(defaults, f)).toBeDefined();
  });

  it("changes one field and leaves the rest, lists included, as they were", () => {
    const before = { ...defaultStrategy(), extra: { kept: true } } as ReturnType<typeof defaultStrategy>;
    const after = withField(before, field("maxSupplierCount"), 1);
    expect(after.selection.maxSupplierCount).toBe(1);
    expect(after.selection.regions).toBe(before.selection.regions);
    expect(after.quotation).toBe(before.quotation);
    expect((after as unknown as { extra: unknown }).extra).toEqual({ kept: true });
    expect(before.selection.maxSupplierCount).toBe(50);
  });
});

describe("the model settings on this device", () => {
  it("start from storage, with openai for a missing or unknown provider", () => {
    expect(readModelSettings()).toEqual({ provider: "openai", apiKey: "" });
    localStorage.setItem(API_PROVIDER_KEY, "moonshot");
    localStorage.setItem(API_KEY_KEY, "sk-1");
    expect(readModelSettings()).toEqual({ provider: "moonshot", apiKey: "sk-1" });
    localStorage.setItem(API_PROVIDER_KEY, "skynet");
    expect(readModelSettings().provider).toBe("openai");
  });

  it("keep the key exactly as typed, blanks included", () => {
    writeModelSettings({ provider: "anthropic", apiKey: "  sk-ant-x " });
    expect(localStorage.getItem(API_KEY_KEY)).toBe("  sk-ant-x ");
    expect(localStorage.getItem(API_PROVIDER_KEY)).toBe("anthropic");
  });

  it.each([
    ["", false],
    [" ", true],
    ["sk-1", true],
  ])("a key field of %j counts as configured: %s", (key, want) => {
    expect(keyConfigured(key)).toBe(want);
  });

  it.each([
    ["openai", "sk-..."],
    ["anthropic", "sk-ant-..."],
    ["google", "AIza..."],
  ])("the %s key placeholder is %s", (id, want) => {
    expect(keyPlaceholder(id)).toBe(want);
  });
});

describe("the avatar letter", () => {
  it.each([
    ["ravi@lumen.example", "R"],
    ["  émile@x.example", "É"],
    ["", "U"],
    [null, "U"],
  ])("%j gives %s", (email, want) => {
    expect(avatarLetter(email)).toBe(want);
  });
});
