import { describe, expect, it } from "vitest";
import {
  spokenRequestTarget,
  dataUrlParts,
  drawingText,
  failureText,
  imageFileProblem,
  placeholderText,
  realSellersText,
} from "./homeRules";

describe("real-supplier text", () => {
  it.each([
    { n: undefined, want: { key: "home_digest_real_sellers_onboarding" } },
    { n: 0, want: { key: "home_digest_real_sellers_onboarding" } },
    { n: 4, want: { key: "home_digest_real_sellers_onboarding" } },
    { n: 5, want: { key: "home_digest_real_sellers", params: { n: 5 } } },
    { n: 120, want: { key: "home_digest_real_sellers", params: { n: 120 } } },
  ])("$n real sellers read $want.key", ({ n, want }) => expect(realSellersText(n)).toEqual(want));

  it("uses the detail's own key above the threshold", () => {
    expect(realSellersText(5, "home_digest_detail_real")).toEqual({
      key: "home_digest_detail_real",
      params: { n: 5 },
    });
    expect(realSellersText(4, "home_digest_detail_real").key).toBe("home_digest_real_sellers_onboarding");
  });
});

describe("placeholder", () => {
  it.each([
    { authed: true, n: 3, pos: 2, want: { key: "home_placeholder_active", params: { n: 3 } } },
    { authed: true, n: 0, pos: 2, want: { key: "home_suggest_sell_led" } },
    { authed: false, n: 3, pos: 0, want: { key: "home_suggest_buy_laptop" } },
    { authed: true, n: undefined, pos: 5, want: { key: "home_suggest_sell_connector" } },
    { authed: false, n: undefined, pos: 6, want: { key: "home_suggest_buy_laptop" } },
  ])("signed in $authed, $n negotiating, position $pos", ({ authed, n, pos, want }) => {
    expect(placeholderText(authed, n, pos)).toEqual(want);
  });
});

describe("image checks", () => {
  it.each([
    { type: "image/png", size: 5_242_880, want: null },
    { type: "image/png", size: 5_242_881, want: "pr_img_size_err" },
    { type: "image/jpeg", size: 1, want: null },
    { type: "image/webp", size: 0, want: null },
    { type: "image/gif", size: 10, want: "pr_img_type_err" },
    { type: "image/gif", size: 9_999_999, want: "pr_img_type_err" },
    { type: "", size: 10, want: "pr_img_type_err" },
    { type: "application/pdf", size: 10, want: "pr_img_type_err" },
  ])("$type of $size bytes: $want", ({ type, size, want }) =>
    expect(imageFileProblem({ type, size })).toBe(want),
  );
});

describe("data URL", () => {
  it.each([
    { url: "data:image/png;base64,AAAA", want: { base64: "AAAA", mimeType: "image/png" } },
    { url: "data:image/webp;base64,QUJD,REVG", want: { base64: "QUJD,REVG", mimeType: "image/webp" } },
    { url: "data:application/octet-stream;base64,AAAA", want: { base64: "AAAA", mimeType: "image/jpeg" } },
    { url: "garbage", want: { base64: "", mimeType: "image/jpeg" } },
  ])("$url", ({ url, want }) => expect(dataUrlParts(url)).toEqual(want));
});

describe("drawing text", () => {
  it.each([
    { answer: { query_text: "M8 steel bolt", params: { material: "steel" } }, want: "M8 steel bolt" },
    {
      answer: { query_text: "", params: { material: "steel", thickness: "", size: "M8" } },
      want: "material: steel；size: M8",
    },
    { answer: { params: { count: 0, note: null } }, want: "count: 0" },
    { answer: { query_text: "", params: {} }, want: "" },
    { answer: {}, want: "" },
  ])("$answer gives $want", ({ answer, want }) => expect(drawingText(answer)).toBe(want));
});

describe("failure text", () => {
  it.each([
    { error: new Error("Gateway 500: boom"), want: "Gateway 500: boom" },
    { error: new Error("x".repeat(160)), want: "x".repeat(160) },
    { error: new Error("x".repeat(161)), want: null },
    { error: new Error(""), want: null },
    { error: "read_failed", want: "read_failed" },
    { error: { message: "not an error" }, want: null },
  ])("$error", ({ error, want }) => expect(failureText(error)).toBe(want));
});

describe("spoken request", () => {
  it.each([
    { role: "buyer", signedIn: true, want: { view: "purchase", params: { prefill: "1000 laptops" } } },
    { role: "buyer", signedIn: false, want: { view: "purchase", params: { quickRequest: "1000 laptops" } } },
    { role: "seller", signedIn: false, want: { view: "store", params: { quickRequest: "1000 laptops" } } },
    { role: "seller", signedIn: true, want: { view: "store", params: { prefill: "1000 laptops" } } },
  ] as const)("$role signed in $signedIn goes to $want.view", ({ role, signedIn, want }) => {
    expect(spokenRequestTarget(role, signedIn, "1000 laptops")).toEqual(want);
  });
});
