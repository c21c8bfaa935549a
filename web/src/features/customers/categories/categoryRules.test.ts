import { describe, expect, it } from "vitest";
import type { DealSummary, NegotiationNode } from "../../../shared/gateway";
import { translate, translateDynamic } from "../../../shared/i18n";
import {
  aggregateCategories,
  barShare,
  customerFromNode,
  cutProductName,
  dealChips,
  heatRow,
  maskedName,
  rowLabel,
  statusChip,
} from "./categoryRules";

const node = (overrides: Partial<NegotiationNode> = {}): NegotiationNode => ({
  id: "N-1001",
  stage: "combat",
  unlocked: false,
  realName: null,
  city: "Shenzhen",
  customerType: "intent",
  terminatedReason: null,
  ...overrides,
});

const totals = (counts: Parameters<typeof aggregateCategories>[0], nodes: NegotiationNode[] = []) => {
  const { shown, grandTotal } = aggregateCategories(counts, nodes);
  return { grandTotal, totals: Object.fromEntries(shown.map((c) => [c.type, c.total])) };
};

describe("categories from counts and negotiations", () => {
  it("takes the service's counts; other types are ignored", () => {
    const { shown, grandTotal } = aggregateCategories(
      [
        { type: "strategic", count: 3 },
        { type: "key", count: 1 },
        { type: "vip", count: 50 },
      ],
      [],
    );
    expect(shown.map((c) => c.type)).toEqual([
      "strategic",
      "key",
      "intent",
      "potential",
      "new",
      "dormant",
      "churned",
    ]);
    expect(grandTotal).toBe(4);
    expect(shown.map((c) => barShare(c.total, grandTotal))).toEqual([
      "75.0",
      "25.0",
      "0.0",
      "0.0",
      "0.0",
      "0.0",
      "0.0",
    ]);
    expect(shown[0].customers).toEqual([]);
  });

  it("gives a type the service counts as nothing the number of its negotiations", () => {
    const nodes = [node({ id: "a1", customerType: undefined }), node({ id: "a2", customerType: "" })];
    const { shown, grandTotal } = aggregateCategories([], nodes);
    const fresh = shown.find((c) => c.type === "new")!;
    expect(fresh.total).toBe(2);
    expect(fresh.customers.map((c) => c.id)).toEqual(["a1", "a2"]);
    expect(grandTotal).toBe(2);
    expect(shown.filter((c) => c.type !== "new").map((c) => barShare(c.total, grandTotal))).toEqual(
      Array(6).fill("0.0"),
    );
  });

  it.each([
    ["a count above the negotiations wins", [{ type: "key", count: 9 }], [node({ customerType: "key" })], 9],
    [
      "a count of 0 falls back to the negotiations",
      [{ type: "key", count: 0 }],
      [node({ customerType: "key" })],
      1,
    ],
    ["a count that is not a number counts as 0", [{ type: "key", count: "x" as unknown as number }], [], 0],
  ])("%s", (_name, counts, nodes, want) => {
    expect(totals(counts, nodes).totals.key).toBe(want);
  });

  it("keeps a type outside the seven apart from the cards, with no share of the whole", () => {
    const { shown, byType, grandTotal } = aggregateCategories([], [node({ id: "x", customerType: "vip" })]);
    expect(shown.some((c) => c.type === "vip")).toBe(false);
    expect(byType.get("vip")?.customers.map((c) => c.id)).toEqual(["x"]);
    expect(grandTotal).toBe(0);
  });

  it("keeps the order of the negotiation list inside a category", () => {
    const nodes = ["c", "a", "b"].map((id) => node({ id, customerType: "intent" }));
    expect(
      aggregateCategories([], nodes)
        .byType.get("intent")!
        .customers.map((c) => c.id),
    ).toEqual(["c", "a", "b"]);
  });

  it.each([
    [0, 0, "0"],
    [1, 3, "33.3"],
    [2, 3, "66.7"],
    [7, 7, "100.0"],
  ])("bar share of %i in %i is %s", (total, grand, want) => {
    expect(barShare(total, grand)).toBe(want);
  });
});

describe("a customer record from a negotiation", () => {
  it.each([
    ["a locked name is masked by the id's last four", node({ id: "N-123456" }), "****3456", undefined],
    ["an id of three characters keeps all three", node({ id: "abc" }), "****abc", undefined],
    ["an unlocked name shows", node({ unlocked: true, realName: "Acme Ltd" }), "Acme Ltd", "Acme Ltd"],
    [
      "an unlocked node without a name stays masked",
      node({ id: "N-77", unlocked: true, realName: null }),
      "****N-77",
      undefined,
    ],
    [
      "a name not yet unlocked stays hidden",
      node({ id: "N-9999", realName: "Acme Ltd" }),
      "****9999",
      undefined,
    ],
  ])("%s", (_name, n, anonymousName, realName) => {
    const record = customerFromNode(n);
    expect(record.anonymousName).toBe(anonymousName);
    expect(record.realName).toBe(realName);
  });

  it("places the customer in the node's city and carries the status token and the reason it ended", () => {
    expect(
      customerFromNode(node({ stage: "terminated", terminatedReason: "price_gap", city: "Lagos" })),
    ).toEqual({
      id: "N-1001",
      anonymousName: "****1001",
      country: "Lagos",
      city: "Lagos",
      customerType: "intent",
      lastMessage: "price_gap",
      lastMessageTime: "terminated",
    });
    expect(customerFromNode(node({ city: undefined, id: 42 }))).toMatchObject({
      id: "42",
      city: "",
      country: "",
    });
  });

  it.each([
    ["terminated", "terminated", "status_terminated"],
    ["locked", "locked", "status_locked"],
    ["scanning", "negotiating", "status_negotiating"],
    [undefined, "negotiating", "status_negotiating"],
  ])("stage %s shows the %s chip", (stage, token, key) => {
    const record = customerFromNode(node({ stage }));
    expect(record.lastMessageTime).toBe(token);
    expect(statusChip(record.lastMessageTime)).toEqual({ token, key });
  });

  it("maskedName takes the last four characters", () => {
    expect(maskedName("")).toBe("****");
    expect(maskedName("12345")).toBe("****2345");
  });

  it("reads a row by the best name the user may see and the place", () => {
    expect(rowLabel(customerFromNode(node({ unlocked: true, realName: "Acme" })))).toBe("Acme Shenzhen");
    expect(rowLabel(customerFromNode(node()))).toBe("****1001 Shenzhen");
  });
});

describe("heat of a row", () => {
  it.each([
    ["strategic", "#FFD700", "heat_extreme"],
    ["key", "#D4AF37", "heat_high"],
    ["intent", "#B8860B", "heat_warm"],
    ["potential", "#8B6914", "heat_recovering"],
    ["new", "#6b5515", "heat_normal"],
    ["dormant", "#4a3a1a", "heat_cooling"],
    ["churned", "#2a2010", "heat_frozen"],
    ["vip", "#6b5515", "heat_normal"],
    ["toString", "#6b5515", "heat_normal"],
  ])("%s is %s %s", (type, color, key) => {
    expect(heatRow(type)).toEqual({ color, key });
  });
});

describe("deal cards", () => {
  it.each([
    ["24 characters stay whole", "abcdefghijklmnopqrstuvwx", "abcdefghijklmnopqrstuvwx"],
    ["25 are cut to 24 and an ellipsis", "abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrstuvwx…"],
    ["characters, not UTF-16 halves, are counted", "😀".repeat(25), `${"😀".repeat(24)}…`],
    ["an empty name stays empty", "", ""],
  ])("%s", (_name, name, want) => {
    expect(cutProductName(name)).toBe(want);
  });

  const texts = { t: translate, lookup: translateDynamic };
  const deal = (overrides: Partial<DealSummary>): DealSummary => ({ purchase_request_id: 1, ...overrides });

  it("shows only the numbers above 0, in a fixed order", () => {
    const chips = dealChips(
      deal({
        negotiating: 3,
        stalled_total: 0,
        stalled_worst: "no_key",
        pending_action: 1,
        completed: 0,
        terminated: 2,
      }),
      texts,
    );
    expect(chips.map((c) => [c.kind, c.count, c.text])).toEqual([
      ["negotiating", 3, translate("status_negotiating")],
      ["pending", 1, translate("deal_pending")],
      ["terminated", 2, translate("deal_broken")],
    ]);
  });

  it.each([
    ["no_key", "cp_stall_no_key"],
    ["key_error", "cp_stall_key_error"],
    ["quota_exhausted", "cp_stall_quota_exhausted"],
    ["timeout", "cp_stall_other"],
  ] as const)("a stall for %s reads %s with the hint as its tooltip", (reason, key) => {
    const [chip] = dealChips(deal({ stalled_total: 2, stalled_worst: reason }), texts);
    expect(chip).toEqual({
      kind: "stalled",
      count: 2,
      text: translate(key),
      tooltip: translate("cp_stall_hint"),
    });
    expect(chip.text).not.toContain("cp_stall_");
  });

  it("shows no stall chip without a reason", () => {
    expect(dealChips(deal({ stalled_total: 2, stalled_worst: null }), texts)).toEqual([]);
  });
});
