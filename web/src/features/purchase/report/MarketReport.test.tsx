import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { translate } from "../../../shared/i18n";
import type { InquiryReport } from "../queries";
import { CountUp } from "./CountUp";
import { fullReport, quotes } from "./fixtures";
import { MarketReport, type MarketReportProps } from "./MarketReport";
import { installFakeFrames } from "./testFrames";

let frames: ReturnType<typeof installFakeFrames>;

beforeEach(() => {
  frames = installFakeFrames();
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

function show(over: Partial<MarketReportProps> = {}) {
  const props: MarketReportProps = {
    report: fullReport,
    inquiry: quotes,
    currency: "CNY",
    lang: "en",
    guestToken: false,
    onLock: vi.fn(),
    locking: false,
    lockResult: null,
    onRequireSignIn: vi.fn(),
    ...over,
  };
  const view = render(<MarketReport {...props} />);
  return { ...view, props };
}

const sections = (container: HTMLElement) =>
  [...container.querySelectorAll("[data-section]")].map((el) => el.getAttribute("data-section"));

describe("the market report", () => {
  it("lays a full report out in order", () => {
    const { container } = show();
    expect(sections(container)).toEqual([
      "provenance",
      "verdict",
      "candidates",
      "strategy",
      "risks",
      "divider",
      "title",
      "coverage",
      "price",
      "tiers",
      "medians",
      "quotes",
      "actions",
    ]);
  });

  it("writes the provenance, verdict, candidates and advice", () => {
    const { container } = show();
    const note = container.querySelector("[data-section=provenance]") as HTMLElement;
    expect(note).toHaveTextContent(translate("pr_simulated_partial", { syn: 3, total: 40 }));
    // four real suppliers are too few to name
    expect(note).toHaveTextContent(translate("pr_real_sellers_onboarding"));

    const verdict = container.querySelector("[data-section=verdict]") as HTMLElement;
    expect(verdict).toHaveClass("mr-tone--warning");
    expect(verdict).toHaveTextContent("Caution");
    expect(verdict).toHaveTextContent("Thin supply");
    expect(screen.getByText(translate("pr_funnel_best"))).toBeInTheDocument();

    const candidates = container.querySelector("[data-section=candidates]") as HTMLElement;
    expect(candidates).toHaveTextContent(translate("pr_locked_best", { n: 1 }));
    expect(candidates).toHaveTextContent(translate("pr_simulated_tag"));
    expect(candidates).toHaveTextContent(translate("pr_trust_sim", { n: 61 }));
    expect(candidates).toHaveTextContent(
      `${translate("pr_moq")} 2,500 · ${translate("pr_lead_time")} 12 ${translate("pr_days")}`,
    );
    expect(screen.getByText("Open at the minimum")).toBeInTheDocument();
    expect(screen.getByText("Keep a second source").closest("li")).toHaveAttribute("data-risk-level", "high");
  });

  it("draws the smallest funnel stage at the minimum width and the gold last row", () => {
    const { container } = show();
    const width = (field: string) =>
      (container.querySelector(`[data-funnel=${field}] .mr-bar__fill`) as HTMLElement).style.width;
    expect(width("scanned")).toBe("100%");
    expect(width("matched")).toBe("25%");
    expect(width("recommended")).toBe("4%");
    expect(container.querySelector("[data-funnel=recommended]")).toHaveClass("mr-gold");
    expect(container.querySelector("[data-funnel=quoted]")).not.toHaveClass("mr-gold");
  });

  it("shows the market figures with money in the form's currency", () => {
    const { container } = show();
    const coverage = container.querySelector("[data-section=coverage]") as HTMLElement;
    expect(coverage).toHaveTextContent("120");
    expect(coverage).toHaveTextContent("46%");
    const price = container.querySelector("[data-section=price]") as HTMLElement;
    expect(price).toHaveTextContent("¥10 CNY");
    expect(price).toHaveTextContent("¥18.25 CNY");
    expect(price).toHaveTextContent("¥30.5 CNY");
    const bar = (range: string) =>
      (container.querySelector(`[data-range="${range}"] .mr-bar__fill`) as HTMLElement).style.width;
    expect([bar("10-15"), bar("15-20"), bar("20-31")]).toEqual(["100%", "25%", "4%"]);
    const row = container.querySelector('[data-range="15-20"]') as HTMLElement;
    expect(row.querySelector(".mr-distribution__range")).toHaveTextContent("¥15-20");
    expect(row.querySelector(".mr-distribution__count")).toHaveTextContent(
      `2 ${translate("pr_units_company")}`,
    );
    const medians = container.querySelector("[data-section=medians]") as HTMLElement;
    expect(medians).toHaveTextContent("1,000");
    expect(medians).toHaveTextContent(`15 ${translate("pr_days")}`);
  });

  it("keeps tiers in the order received, naming unknown ones as they came", () => {
    const { container } = show({ lang: "zh" });
    const tiers = [...container.querySelectorAll("[data-tier]")] as HTMLElement[];
    expect(tiers.map((el) => el.querySelector(".mr-tier__label")?.textContent)).toEqual([
      translate("pr_tier_low"),
      "premium",
      translate("pr_tier_high"),
    ]);
    expect(tiers[0]).toHaveTextContent(`${translate("pr_price_avg")} ¥12`);
    expect(tiers[0]).not.toHaveTextContent("CNY");
    expect(tiers[1].querySelector(".mr-tier__mean")).toBeNull();
    expect(screen.getByText("Prices include VAT")).toBeInTheDocument();
  });

  it("lists quotes in order with their tags and trust bands", () => {
    const { container } = show({ currency: "USD" });
    const list = container.querySelector("[data-section=quotes]") as HTMLElement;
    expect(list).toHaveTextContent(translate("pr_quote_list", { n: 4 }));
    const items = [...list.querySelectorAll("[data-quote]")] as HTMLElement[];
    expect(items.map((el) => el.getAttribute("data-quote"))).toEqual(["q1", "q2", "q3", "q4"]);
    expect(items[0]).toHaveTextContent("$10/pc");
    expect(items[0]).toHaveTextContent(translate("ai_demo_quote"));
    expect(items[0]).not.toHaveTextContent(translate("quote_seller_confirmed_badge"));
    expect(items[0]).toHaveTextContent(`Acme Lights · ${translate("pr_match_score", { n: 87 })}`);
    expect(items[1]).toHaveTextContent(translate("quote_seller_confirmed_badge"));
    expect(items[1]).not.toHaveTextContent(translate("ai_demo_quote"));
    const badges = items.map((el) => {
      const badge = el.querySelector("[data-trust]");
      return badge ? [badge.getAttribute("data-trust"), badge.textContent] : null;
    });
    expect(badges).toEqual([
      ["high", translate("pr_trust_score", { n: 80 })],
      ["mid", translate("pr_trust_score", { n: 80 })],
      ["low", translate("pr_trust_score", { n: 49 })],
      null,
    ]);
    expect(items[1]).toHaveTextContent(`${translate("pr_moq")} 100 · ${translate("pr_lead_time")} 7`);
  });

  it("starts at the title row without advisor or provenance", () => {
    const bare: InquiryReport = { ...fullReport, advisor: undefined, provenance: undefined };
    expect(sections(show({ report: bare }).container)[0]).toBe("title");
    cleanup();
    const real: InquiryReport = { ...bare, provenance: { has_synthetic: false, platform_real_sellers: 50 } };
    expect(sections(show({ report: real }).container)[0]).toBe("title");
  });

  it.each([
    [
      { synthetic_only: true, quotes_synthetic: 7, platform_real_sellers: 5 },
      ["pr_simulated_all", "pr_real_sellers"],
    ],
    [{ synthetic_only: true, quotes_synthetic: 7, platform_real_sellers: 0 }, ["pr_simulated_all"]],
  ] as const)("writes the provenance %j", (provenance, keys) => {
    const { container } = show({
      report: { ...fullReport, provenance: { has_synthetic: true, ...provenance } },
    });
    const note = container.querySelector("[data-section=provenance]") as HTMLElement;
    expect(note).toHaveTextContent(translate("pr_simulated_all", { n: 7 }));
    expect(note.textContent?.includes(translate("pr_real_sellers", { n: 5 }))).toBe(keys.length === 2);
    expect(note).not.toHaveTextContent(translate("pr_real_sellers_onboarding"));
  });

  it("prints the page from the export button", () => {
    const print = vi.fn();
    vi.stubGlobal("print", print);
    show();
    const button = screen.getByRole("button", { name: translate("pr_export_pdf") });
    expect(button).toHaveAttribute("title", translate("pr_export_hint"));
    fireEvent.click(button);
    expect(print).toHaveBeenCalledTimes(1);
  });

  it("locks from the last button, disabled while locking, with the result line after", () => {
    const { props, rerender } = show();
    fireEvent.click(screen.getByRole("button", { name: translate("pr_lock_btn") }));
    expect(props.onLock).toHaveBeenCalledTimes(1);
    rerender(<MarketReport {...props} locking />);
    expect(screen.getByRole("button", { name: translate("pr_locking") })).toBeDisabled();
    rerender(<MarketReport {...props} lockResult="Locked 5" />);
    expect(screen.getByText("Locked 5")).toBeInTheDocument();
    expect(screen.getByRole("button", { name: translate("pr_lock_btn") })).toBeEnabled();
  });

  it("ends a guest's report with the sign-in button and no quote list", () => {
    const { container, props } = show({ guestToken: true, lockResult: "stale" });
    expect(sections(container).at(-1)).toBe("actions");
    expect(container.querySelector("[data-section=quotes]")).toBeNull();
    expect(screen.queryByRole("button", { name: translate("pr_lock_btn") })).toBeNull();
    expect(screen.queryByText("stale")).toBeNull();
    const actions = container.querySelector("[data-section=actions]") as HTMLElement;
    fireEvent.click(within(actions).getByRole("button", { name: translate("pr_sign_in_to_lock") }));
    expect(props.onRequireSignIn).toHaveBeenCalledTimes(1);
    expect(props.onLock).not.toHaveBeenCalled();
  });

  it("shows no quote list when the inquiry has no quotes", () => {
    const { container } = show({ inquiry: { quotes: [] } });
    expect(container.querySelector("[data-section=quotes]")).toBeNull();
  });
});

describe("count-up", () => {
  it("climbs to its value over 900 ms of display frames, then stops asking for frames", () => {
    const { container } = render(<CountUp value={120} prefix="¥" suffix=" CNY" />);
    const text = () => container.textContent;
    expect(text()).toBe("¥0 CNY");
    frames.frame(1000);
    expect(text()).toBe("¥0 CNY");
    frames.frame(1450);
    expect(text()).toBe("¥105 CNY");
    frames.frame(1900);
    expect(text()).toBe("¥120 CNY");
    expect(frames.pending.size).toBe(0);
  });

  it("writes a fractional target with two decimals", () => {
    const { container } = render(<CountUp value={12.5} />);
    frames.frame(0);
    frames.frame(450);
    expect(container.textContent).toBe("10.94");
    frames.frame(900);
    expect(container.textContent).toBe("12.50");
  });

  it("starts again from 0 on a new value, dropping the old climb", () => {
    const { container, rerender } = render(<CountUp value={120} />);
    frames.frame(0);
    frames.frame(450);
    expect(container.textContent).toBe("105");
    rerender(<CountUp value={60} />);
    expect(container.textContent).toBe("0");
    expect(frames.cancelled).toHaveLength(1);
    expect(frames.pending.size).toBe(1);
    frames.frame(500);
    frames.frame(950);
    expect(container.textContent).toBe("53");
  });

  it("cancels its pending frame when removed", () => {
    const { unmount } = render(<CountUp value={120} />);
    frames.frame(0);
    expect(frames.pending.size).toBe(1);
    unmount();
    expect(frames.pending.size).toBe(0);
    expect(frames.cancelled).toHaveLength(1);
  });
});
