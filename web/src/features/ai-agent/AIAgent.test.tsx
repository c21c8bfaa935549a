import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { button, fakeGateway, openAgent, storeReadyAgent, tr } from "./agentTestKit";

// A whole view renders per test; on a loaded machine the first one can pass the 5 s default.
vi.setConfig({ testTimeout: 30_000 });

const KEY = "sk-secret-key-0123456789";

const stage = () => screen.getByTestId("ai-agent-view").getAttribute("data-stage");
const keyField = () => screen.getByPlaceholderText(/ · /) as HTMLInputElement;
const chipIds = () =>
  Array.from(document.querySelectorAll("[data-provider]")).map((c) => c.getAttribute("data-provider"));
const selectedChip = () =>
  document.querySelector("[data-provider][aria-pressed='true']")?.getAttribute("data-provider");

/** Whether any request the view sent carries the text anywhere: address, headers or body. */
function carried(seen: ReturnType<typeof fakeGateway>["seen"], text: string): boolean {
  return seen.some(
    (r) =>
      r.url.includes(text) ||
      Array.from(r.headers.entries()).some(([name, value]) => name.includes(text) || value.includes(text)) ||
      (r.body ?? "").includes(text),
  );
}

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("tessam_access_token", "signed.in.token");
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("connecting a key", () => {
  it("offers four providers, all eleven after More, and four again after Show less", () => {
    fakeGateway();
    openAgent();
    expect(stage()).toBe("api-key");
    expect(chipIds()).toEqual(["openai", "claude", "deepseek", "glm"]);
    fireEvent.click(button("agent_providers_more"));
    expect(chipIds()).toHaveLength(11);
    fireEvent.click(button("agent_providers_less"));
    expect(chipIds()).toEqual(["openai", "claude", "deepseek", "glm"]);
  });

  it.each([
    { stored: null, want: "openai" },
    { stored: "anthropic", want: "openai" },
    { stored: "deepseek", want: "deepseek" },
  ])("a stored provider $stored selects $want", ({ stored, want }) => {
    if (stored) localStorage.setItem("tessam_llm_provider", stored);
    fakeGateway();
    openAgent();
    expect(selectedChip()).toBe(want);
  });

  it("saves the trimmed key with the chosen provider, then asks for the profile; nothing is sent", () => {
    const gateway = fakeGateway();
    openAgent();
    expect(keyField()).toHaveFocus();
    expect(keyField().type).toBe("password");
    fireEvent.click(screen.getByTitle(tr("agent_provider_claude")));
    expect(keyField().placeholder).toBe(`${tr("agent_provider_claude")} · sk-ant-...`);

    fireEvent.change(keyField(), { target: { value: "   " } });
    expect(button("agent_connect_ai")).toBeDisabled();
    fireEvent.keyDown(keyField(), { key: "Enter" });
    expect(localStorage.getItem("tessam_api_key")).toBeNull();

    fireEvent.change(keyField(), { target: { value: `  ${KEY} ` } });
    fireEvent.keyDown(keyField(), { key: "Enter" });
    expect(localStorage.getItem("tessam_api_key")).toBe(KEY);
    expect(localStorage.getItem("tessam_llm_provider")).toBe("claude");
    expect(stage()).toBe("onboarding");
    expect(screen.getByTestId("ai-agent-onboarding").getAttribute("data-step")).toBe("1");
    expect(gateway.seen).toEqual([]);
  });

  it("goes to the working screen when a profile outlived the key", async () => {
    localStorage.setItem("tessam_api_key", "");
    localStorage.setItem("tessam_onboarded", JSON.stringify({ companyName: "Acme", contactName: "Li" }));
    fakeGateway();
    openAgent();
    expect(stage()).toBe("api-key");
    fireEvent.change(keyField(), { target: { value: KEY } });
    fireEvent.click(button("agent_connect_ai"));
    expect(stage()).toBe("ready");
    await screen.findByTestId("ai-agent-strategy");
  });

  it("goes back home from the key stage", () => {
    fakeGateway();
    const { context } = openAgent();
    fireEvent.click(button("back"));
    expect(context.back).toHaveBeenCalledTimes(1);
  });
});

describe("onboarding", () => {
  beforeEach(() => localStorage.setItem("tessam_api_key", KEY));

  it("needs a company and a contact, then a style, and stores the profile on the device only", async () => {
    const gateway = fakeGateway();
    openAgent();
    expect(stage()).toBe("onboarding");
    const company = screen.getByPlaceholderText(tr("agent_ph_company"));
    expect(company).toHaveFocus();
    fireEvent.change(company, { target: { value: "   " } });
    fireEvent.change(screen.getByPlaceholderText(tr("agent_ph_contact")), { target: { value: "Li Wei" } });
    expect(button("agent_next")).toBeDisabled();
    fireEvent.change(company, { target: { value: "Acme Lighting" } });
    fireEvent.change(screen.getByPlaceholderText(tr("agent_ph_category")), { target: { value: "LED" } });
    fireEvent.click(button("agent_next"));

    const styles = screen.getByRole("radiogroup");
    expect(within(styles).getAllByRole("radio")).toHaveLength(4);
    expect(within(styles).getByRole("radio", { checked: true })).toHaveAttribute("data-style", "balanced");
    fireEvent.click(within(styles).getByRole("radio", { name: new RegExp(tr("agent_style_aggressive")) }));
    // Back keeps what was typed.
    fireEvent.click(button("agent_prev"));
    expect(screen.getByPlaceholderText(tr("agent_ph_company"))).toHaveValue("Acme Lighting");
    fireEvent.click(button("agent_next"));
    expect(within(screen.getByRole("radiogroup")).getByRole("radio", { checked: true })).toHaveAttribute(
      "data-style",
      "aggressive",
    );
    expect(gateway.seen).toEqual([]);

    fireEvent.click(button("agent_finish"));
    expect(JSON.parse(localStorage.getItem("tessam_onboarded")!)).toEqual({
      companyName: "Acme Lighting",
      contactName: "Li Wei",
      productCategory: "LED",
      negotiationStyle: "aggressive",
    });
    expect(stage()).toBe("ready");
    await screen.findByTestId("ai-agent-strategy");
    expect(gateway.calls("GET /strategy")).toHaveLength(1);
    expect(carried(gateway.seen, KEY)).toBe(false);
    expect(carried(gateway.seen, "Acme Lighting")).toBe(false);
  });
});

describe("the working screen's key", () => {
  it("shows a badge of the key's head and tail; both editors save the same text and keep the stage", async () => {
    storeReadyAgent("sk-abc123wxyz");
    const gateway = fakeGateway();
    openAgent();
    expect(stage()).toBe("ready");
    const badge = screen.getByTestId("ai-agent-key-badge");
    expect(badge).toHaveTextContent("sk-abc...wxyz");
    await screen.findByTestId("ai-agent-strategy");
    expect(screen.getByText("5/5")).toBeInTheDocument();

    fireEvent.click(badge);
    const header = screen.getByPlaceholderText(tr("agent_ph_new_key"));
    const bar = screen.getByPlaceholderText(tr("agent_ph_key_format"));
    expect(header).toHaveAttribute("type", "password");
    expect(bar).toHaveAttribute("type", "password");
    // In Chinese both save buttons read the same; each editor's own is checked.
    const headerSave = within(header.closest("header")!).getByRole("button", { name: tr("ai_agent_save") });
    const barSave = within(screen.getByTestId("ai-agent-keybar")).getByRole("button", {
      name: tr("agent_save"),
    });
    expect(headerSave).toBeDisabled();
    expect(barSave).toBeDisabled();
    fireEvent.change(bar, { target: { value: " sk-new-key-999988887777 " } });
    expect(header).toHaveValue(" sk-new-key-999988887777 ");
    expect(headerSave).toBeEnabled();

    fireEvent.keyDown(header, { key: "Enter" });
    expect(localStorage.getItem("tessam_api_key")).toBe("sk-new-key-999988887777");
    expect(localStorage.getItem("tessam_llm_provider")).toBe("openai");
    expect(header).toHaveValue("");
    expect(stage()).toBe("ready");
    // Editing stays open until cancelled.
    expect(screen.getByTestId("ai-agent-keybar")).toBeInTheDocument();
    fireEvent.click(button("cancel"));
    expect(screen.queryByTestId("ai-agent-keybar")).toBeNull();
    expect(screen.getByTestId("ai-agent-key-badge")).toHaveTextContent("sk-new...7777");
    expect(carried(gateway.seen, "sk-new-key")).toBe(false);
  });

  it("deletes the key and the profile and starts again at the key, keeping the provider", async () => {
    storeReadyAgent();
    localStorage.setItem("tessam_llm_provider", "deepseek");
    fakeGateway();
    openAgent();
    await screen.findByTestId("ai-agent-strategy");
    fireEvent.click(screen.getByTestId("ai-agent-key-badge"));
    fireEvent.click(button("agent_delete"));
    expect(stage()).toBe("api-key");
    expect(localStorage.getItem("tessam_api_key")).toBeNull();
    expect(localStorage.getItem("tessam_onboarded")).toBeNull();
    expect(localStorage.getItem("tessam_llm_provider")).toBe("deepseek");
    expect(selectedChip()).toBe("deepseek");
  });
});
