import { describe, expect, it } from "vitest";
import {
  basicInfoComplete,
  emptyProfile,
  joinList,
  keyBadge,
  matchLine,
  monitorCounts,
  nodeTone,
  numberFromField,
  providerFromStored,
  ratingNegotiationId,
  roundLine,
  splitList,
  stageOnEntry,
  toggleRegion,
  visibleProviders,
} from "./agentRules";

describe("stageOnEntry", () => {
  it.each([
    { key: "sk-live-123", profile: '{"companyName":"A"}', want: "ready" },
    { key: "sk-live-123", profile: null, want: "onboarding" },
    { key: null, profile: '{"companyName":"A"}', want: "api-key" },
    { key: null, profile: null, want: "api-key" },
    { key: "", profile: null, want: "api-key" },
  ])("key $key and profile $profile start at $want", ({ key, profile, want }) => {
    expect(stageOnEntry(key, profile)).toBe(want);
  });
});

describe("providerFromStored", () => {
  it.each([
    ["claude", "claude"],
    ["mistral", "mistral"],
    ["glm", "glm"],
    // The settings view's own ids are not this view's.
    ["anthropic", "openai"],
    ["zhipu", "openai"],
    ["custom", "openai"],
    ["", "openai"],
    [null, "openai"],
  ])("%j selects %s", (stored, want) => {
    expect(providerFromStored(stored)).toBe(want);
  });
});

describe("visibleProviders", () => {
  it("shows four providers collapsed and all eleven in order expanded", () => {
    expect(visibleProviders(false).map((p) => p.id)).toEqual(["openai", "claude", "deepseek", "glm"]);
    expect(visibleProviders(true).map((p) => p.id)).toEqual([
      "openai",
      "claude",
      "deepseek",
      "gemini",
      "qwen",
      "doubao",
      "kimi",
      "glm",
      "meta",
      "mistral",
      "grok",
    ]);
  });
});

describe("keyBadge", () => {
  it.each([
    { key: "sk-abc123wxyz", want: "sk-abc...wxyz" },
    { key: "abcdef123456", want: "abcdef...3456" },
    { key: "sk-proj-0123456789abcdefXYZ9", want: "sk-pro...XYZ9" },
    // Too short for head and tail without showing all of it.
    { key: "0123456789", want: "012..." },
    { key: "ab", want: "ab..." },
  ])("$key reads $want", ({ key, want }) => {
    expect(keyBadge(key)).toBe(want);
  });
});

describe("basicInfoComplete", () => {
  it.each([
    { companyName: "Acme", contactName: "Li", want: true },
    { companyName: "   ", contactName: "Li", want: false },
    { companyName: "Acme", contactName: "", want: false },
    { companyName: " Acme ", contactName: " Li ", want: true },
  ])("company $companyName, contact $contactName → $want", ({ companyName, contactName, want }) => {
    expect(basicInfoComplete({ ...emptyProfile(), companyName, contactName })).toBe(want);
  });

  it("starts empty with the balanced style", () => {
    expect(emptyProfile()).toEqual({
      companyName: "",
      contactName: "",
      productCategory: "",
      negotiationStyle: "balanced",
    });
  });
});

describe("toggleRegion", () => {
  it.each([
    { regions: ["CN"], presses: ["SEA", "SEA"], want: ["CN"] },
    { regions: ["CN", "EU"], presses: ["JP"], want: ["CN", "EU", "JP"] },
    { regions: ["CN", "EU"], presses: ["CN"], want: ["EU"] },
    { regions: [], presses: ["KR", "US", "KR"], want: ["US"] },
  ])("$regions pressed $presses gives $want", ({ regions, presses, want }) => {
    const before = [...regions];
    expect(presses.reduce<string[]>((list, code) => toggleRegion(list, code), regions)).toEqual(want);
    expect(regions).toEqual(before);
  });
});

describe("splitList and joinList", () => {
  it.each([
    { text: "RoHS, CE,, UL", want: ["RoHS", "CE", "UL"] },
    { text: " a@b.co ,c@d.co ", want: ["a@b.co", "c@d.co"] },
    { text: ",, ,", want: [] },
    { text: "", want: [] },
    { text: "ISO 9001", want: ["ISO 9001"] },
  ])("$text splits into $want", ({ text, want }) => {
    expect(splitList(text)).toEqual(want);
  });

  it("joins with a comma and a blank", () => {
    expect(joinList(splitList("RoHS,CE,,UL"))).toBe("RoHS, CE, UL");
    expect(joinList([])).toBe("");
  });
});

describe("numberFromField", () => {
  it.each([
    ["", 0],
    ["  ", 0],
    ["12", 12],
    ["3.5", 3.5],
    ["-2", -2],
    ["abc", 0],
  ])("%j gives %d", (text, want) => {
    expect(numberFromField(text)).toBe(want);
  });
});

describe("ratingNegotiationId", () => {
  it.each([
    { id: "N-42", want: 42 },
    { id: "deal 7 ", want: 7 },
    { id: "N-12a", want: null },
    { id: "session-3\t", want: 3 },
    { id: "N-", want: null },
    { id: "abc", want: null },
    { id: 15, want: 15 },
    { id: undefined, want: null },
  ])("$id rates $want", ({ id, want }) => {
    expect(ratingNegotiationId(id)).toBe(want);
  });
});

describe("the monitor's counters", () => {
  const node = (stage?: string) => ({ stage });

  it.each([
    { stages: [], want: { active: 0, revealed: 0, completed: 0, terminated: 0 } },
    {
      stages: ["scanning", "combat", "combat", "locked", "terminated"],
      want: { active: 3, revealed: 1, completed: 0, terminated: 1 },
    },
    // Stages the service may add later fall in no counter.
    {
      stages: ["settled", undefined, "locked"],
      want: { active: 0, revealed: 1, completed: 0, terminated: 0 },
    },
  ])("$stages count as $want", ({ stages, want }) => {
    expect(monitorCounts(stages.map(node))).toEqual(want);
  });

  it.each([
    ["combat", "active"],
    ["scanning", "active"],
    ["locked", "revealed"],
    ["terminated", "terminated"],
    ["settled", "terminated"],
    [undefined, "terminated"],
  ] as const)("a %s node is styled %s", (stage, tone) => {
    expect(nodeTone(stage)).toBe(tone);
  });
});

describe("round and match lines", () => {
  it.each([
    { node: { round: 3, maxRounds: 5 }, want: "Round: 3/5" },
    { node: { round: 0, maxRounds: 5 }, want: "Round: 0/5" },
    { node: { round: 2 }, want: "Round: 2/?" },
    { node: {}, want: null },
  ])("$node reads $want", ({ node, want }) => {
    expect(roundLine(node, "Round")).toBe(want);
  });

  it("prints the match score as a percentage, and nothing without one", () => {
    expect(matchLine({ matchScore: 87.5 }, "Match")).toBe("Match: 87.5%");
    expect(matchLine({}, "Match")).toBeNull();
  });
});
