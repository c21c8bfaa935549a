/// <reference types="node" />
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { act, cleanup, configure, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { Frame } from "./Frame";
import { LAST_COUNTRY_KEY, LAST_VIEW_KEY, LAST_VIEW_TS_KEY } from "./lastView";
import { resetStartupReadForTests } from "./useOutsideCommands";
import type { AnyViewManifest, ViewContext } from "../shared/views";

// These tests are about the frame's own rules; every view stands in as its pending panel so the
// globe and the maps (and their requests) stay out of jsdom.
vi.mock("./features", async (importOriginal) => {
  const real = await importOriginal<typeof import("./features")>();
  const { createElement } = await import("react");
  const { default: PendingView } = await import("./PendingView");
  const entries = Object.values(real.viewManifests).map((m: AnyViewManifest) => [
    m.view,
    {
      ...m,
      load: async () => ({
        default: (context: ViewContext) =>
          createElement(
            "div",
            null,
            createElement(PendingView, { ...context, labelKey: m.labelKey, illustration: m.illustration }),
            // What a map's city click does, for the frame's rules about the city drawer.
            createElement("button", {
              type: "button",
              "data-test-open-city": "",
              onClick: () =>
                context.openCity(
                  {
                    cityName: "Lyon",
                    lat: 45.76,
                    lng: 4.84,
                    customerType: "retail",
                    count: 0,
                    customers: [],
                  },
                  "FR",
                ),
            }),
          ),
      }),
    },
  ]);
  return { viewManifests: Object.fromEntries(entries) };
});

// Lazy view modules load slower on a busy machine; polling just goes on a little longer.
configure({ asyncUtilTimeout: 5000 });

function currentView(): string | null {
  return document.querySelector("[data-view]")?.getAttribute("data-view") ?? null;
}

/** Whether the current view drew anything (a role-bound view for the wrong role draws nothing). */
function viewDrawn(): boolean {
  return (document.querySelector("[data-view]")?.childElementCount ?? 0) > 0;
}

function navLabels(): string[] {
  return [...document.querySelectorAll("[data-nav-view]")].map((el) => el.getAttribute("data-nav-view")!);
}

function press(code: string, key: string) {
  fireEvent.keyDown(window, { code, key, ctrlKey: true, shiftKey: true });
}

beforeEach(() => {
  localStorage.clear();
  localStorage.setItem("tessam_lang", "en");
  localStorage.setItem("tessam_lang_confirmed", "true");
  // The usage event goes to a gateway that is not running here; its failure is only a warning.
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  delete window.__TESSAM_HOST__;
});

describe("the frame's outside commands", () => {
  it("follows the control entry points as described", async () => {
    render(<Frame />);
    await screen.findByRole("heading");
    expect(currentView()).toBe("home");

    act(() => window.__TESSAM_SET_VIEW__!("globe"));
    expect(currentView()).toBe("home");

    act(() => window.__TESSAM_SET_VIEW__!("nope", "seller"));
    expect(currentView()).toBe("home");
    expect(localStorage.getItem("tessam_user_role")).toBe("seller");
    expect(navLabels()).toContain("workbench");

    act(() => window.__TESSAM_SET_VIEW__!("purchase"));
    expect(currentView()).toBe("purchase");
    expect(viewDrawn()).toBe(false);

    act(() => window.__TESSAM_CLICK_COUNTRY__!("Germany", "DE"));
    expect(currentView()).toBe("country-map");
    await screen.findByText("Germany");

    act(() => window.__TESSAM_CLICK_COUNTRY__!("", ""));
    expect(currentView()).toBe("home");
    act(() => window.__TESSAM_SET_VIEW__!("country-map"));
    await screen.findByText("Germany");
  });

  it("takes a country from a window message without leaving the view", async () => {
    render(<Frame />);
    act(() => window.__TESSAM_SET_VIEW__!("settings"));
    act(() => {
      window.dispatchEvent(
        new MessageEvent("message", {
          data: { type: "TESSAM_CLICK_COUNTRY", name: "Japan", iso2: "JP" },
          source: window,
        }),
      );
    });
    expect(currentView()).toBe("settings");
    expect(JSON.parse(localStorage.getItem(LAST_COUNTRY_KEY)!)).toEqual({ name: "Japan", iso2: "JP" });
    act(() => {
      window.dispatchEvent(
        new MessageEvent("message", {
          data: { type: "TESSAM_SET_VIEW", view: "categories", role: "seller" },
          origin: window.location.origin,
        }),
      );
    });
    expect(currentView()).toBe("categories");
    expect(localStorage.getItem("tessam_user_role")).toBe("seller");
  });
});

describe("message senders", () => {
  const senders: { name: string; init: MessageEventInit; taken: boolean }[] = [
    { name: "a script of this page", init: { source: window }, taken: true },
    { name: "a page of the same origin", init: { origin: window.location.origin }, taken: true },
    { name: "another site", init: { origin: "https://elsewhere.example" }, taken: false },
    { name: "an opaque origin", init: { origin: "null" }, taken: false },
    { name: "no origin at all", init: {}, taken: false },
  ];
  it.each(senders)("$name: taken $taken", ({ init, taken }) => {
    render(<Frame />);
    act(() => {
      window.dispatchEvent(
        new MessageEvent("message", {
          ...init,
          data: { type: "TESSAM_SET_VIEW", view: "settings", role: "seller" },
        }),
      );
    });
    expect(currentView()).toBe(taken ? "settings" : "home");
    expect(localStorage.getItem("tessam_user_role")).toBe(taken ? "seller" : null);
  });
});

describe("keyboard shortcuts", () => {
  it("shows an empty store for a buyer until the role switch", async () => {
    render(<Frame />);
    press("Digit5", "%");
    expect(currentView()).toBe("store");
    expect(viewDrawn()).toBe(false);
    expect(navLabels()).toEqual(["home", "categories", "ai-agent", "purchase", "settings"]);

    press("KeyR", "R");
    expect(localStorage.getItem("tessam_user_role")).toBe("seller");
    expect(navLabels()).toEqual([
      "home",
      "categories",
      "ai-agent",
      "find-customers",
      "store",
      "workbench",
      "settings",
    ]);
    await waitFor(() => expect(viewDrawn()).toBe(true));
    expect(currentView()).toBe("store");
  });

  it("cancels the default action of a recognised key only", () => {
    render(<Frame />);
    const recognised = new KeyboardEvent("keydown", {
      code: "Digit4",
      key: "$",
      ctrlKey: true,
      shiftKey: true,
      cancelable: true,
    });
    const other = new KeyboardEvent("keydown", {
      code: "KeyT",
      key: "T",
      ctrlKey: true,
      shiftKey: true,
      cancelable: true,
    });
    act(() => {
      window.dispatchEvent(recognised);
      window.dispatchEvent(other);
    });
    expect(recognised.defaultPrevented).toBe(true);
    expect(other.defaultPrevented).toBe(false);
    expect(currentView()).toBe("settings");
  });
});

describe("persisting and restoring", () => {
  it("writes every view change and starts on a fresh saved view", async () => {
    const first = render(<Frame />);
    press("Digit2", "@");
    expect(localStorage.getItem(LAST_VIEW_KEY)).toBe("categories");
    expect(Math.abs(Number(localStorage.getItem(LAST_VIEW_TS_KEY)) - Date.now())).toBeLessThan(60_000);
    first.unmount();

    render(<Frame />);
    expect(currentView()).toBe("categories");
  });
});

describe("chrome", () => {
  it("has no title bar in a browser, and one inside the host whose buttons reach the window", async () => {
    const { unmount } = render(<Frame />);
    expect(document.querySelector("[data-titlebar]")).toBeNull();
    expect(screen.getByRole("button", { name: "Menu" })).toBeInTheDocument();
    unmount();

    const minimize = vi.fn(async () => undefined);
    const close = vi.fn(async () => Promise.reject(new Error("refused")));
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    window.__TESSAM_HOST__ = { invoke: async () => null, window: { minimize, close } };
    render(<Frame />);
    expect(document.querySelector("[data-titlebar]")).not.toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Minimize" }));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    await waitFor(() => expect(error).toHaveBeenCalledWith("[titlebar] close failed:", expect.any(Error)));
    expect(minimize).toHaveBeenCalledTimes(1);
  });

  it("navigates from the panel and closes it", () => {
    render(<Frame />);
    fireEvent.click(screen.getByRole("button", { name: "Menu" }));
    expect(document.querySelector("[data-nav-panel]")!.getAttribute("data-nav-panel")).toBe("open");
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    expect(currentView()).toBe("settings");
    expect(document.querySelector("[data-nav-panel]")!.getAttribute("data-nav-panel")).toBe("closed");
    expect(screen.getByRole("button", { name: "Settings", hidden: true })).toHaveAttribute(
      "aria-current",
      "page",
    );
  });

  it("opens the sign-in overlay from the panel and closes it by a click beside the dialog", () => {
    render(<Frame />);
    fireEvent.click(screen.getByRole("button", { name: "Menu" }));
    fireEvent.click(screen.getByRole("button", { name: "Register / Login" }));
    const overlay = document.querySelector<HTMLElement>("[data-signin-overlay]")!;
    expect(overlay).not.toBeNull();
    expect(document.querySelector("[data-nav-panel]")!.getAttribute("data-nav-panel")).toBe("closed");
    fireEvent.click(overlay.firstElementChild!);
    expect(document.querySelector("[data-signin-overlay]")).not.toBeNull();
    fireEvent.click(overlay);
    expect(document.querySelector("[data-signin-overlay]")).toBeNull();
  });

  it("opens the first-run picker until the language is confirmed", async () => {
    localStorage.removeItem("tessam_lang_confirmed");
    render(<Frame />);
    const dialog = await screen.findByRole("dialog");
    expect(document.querySelector("[data-frame-body]")).toHaveAttribute("inert");
    fireEvent.keyDown(dialog, { key: "Escape" });
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(localStorage.getItem("tessam_lang_confirmed")).toBe("true");
    expect(localStorage.getItem("tessam_lang")).toBe("en");
  });
});

// A loopback stand-in for the control server, reached through the fixed control address.
describe("the start-up read inside the host", () => {
  const token = "00112233aabbccdd";
  let server: Server;
  let answers = { view: "", country: "{}", countryStatus: 404 };

  beforeAll(async () => {
    server = createServer((req, res) => {
      const url = new URL(req.url ?? "/", "http://x");
      if (url.searchParams.get("token") !== token) return void res.writeHead(403).end();
      if (url.pathname === "/tessam-view") return void res.writeHead(200).end(answers.view);
      res.writeHead(answers.countryStatus, { "Content-Type": "application/json" }).end(answers.country);
    });
    await new Promise<void>((ok) => server.listen(0, "127.0.0.1", ok));
  });
  afterAll(() => new Promise<void>((ok) => server.close(() => ok())));

  beforeEach(() => {
    resetStartupReadForTests();
    const base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
    const realFetch = globalThis.fetch;
    vi.spyOn(globalThis, "fetch").mockImplementation((input, init) =>
      realFetch(String(input).replace("http://127.0.0.1:1738", base), init),
    );
  });

  const cases = [
    { name: "a pending view is taken", view: "settings\n", country: "{}", status: 404, want: "settings" },
    {
      name: "a pending country opens its map",
      view: "",
      country: '{"name":"France","iso2":"FR"}',
      status: 200,
      want: "country-map",
    },
  ];
  it.each(cases)("$name", async ({ view, country, status, want }) => {
    answers = { view, country, countryStatus: status };
    const invoke = vi.fn(async (cmd: string) => (cmd === "get_control_token" ? token : null));
    window.__TESSAM_HOST__ = { invoke, window: {} };
    render(<Frame />);
    // The frame also asks the gateway for its statistics; only the control requests count here.
    const controlCalls = () =>
      vi.mocked(globalThis.fetch).mock.calls.filter(([input]) => String(input).includes("127.0.0.1:1738"));
    await waitFor(() => expect(controlCalls()).toHaveLength(2));
    await waitFor(() => expect(currentView()).toBe(want));
    expect(invoke).toHaveBeenCalledWith("get_control_token", {});
  });

  it("keeps the restored view when the server answers its initial home", async () => {
    answers = { view: "home", country: "{}", countryStatus: 404 };
    localStorage.setItem(LAST_VIEW_KEY, "settings");
    localStorage.setItem(LAST_VIEW_TS_KEY, String(Date.now() - 1000));
    // Resolves once the page has read the view answer's text, i.e. just before it acts on it.
    let viewRead!: () => void;
    const read = new Promise<void>((ok) => (viewRead = ok));
    const fetchMock = vi.mocked(globalThis.fetch);
    const forward = fetchMock.getMockImplementation()!;
    fetchMock.mockImplementation(async (input, init) => {
      const res = await forward(input, init);
      if (!String(input).includes("/tessam-view")) return res;
      const text = res.text.bind(res);
      res.text = async () => {
        const body = await text();
        viewRead();
        return body;
      };
      return res;
    });
    const invoke = vi.fn(async (cmd: string) => (cmd === "get_control_token" ? token : null));
    window.__TESSAM_HOST__ = { invoke, window: {} };
    render(<Frame />);
    expect(currentView()).toBe("settings");
    await act(async () => {
      await read;
    });
    await act(async () => {});
    expect(currentView()).toBe("settings");
    // Inside the host every view change is written to the debug log, where the host's tests look.
    expect(invoke).toHaveBeenCalledWith("debug_log", { message: "view: settings" });
  });
});

describe("the frame's chrome over the city drawer", () => {
  it("takes the language button away while a city's drawer is open", async () => {
    render(<Frame />);
    await screen.findByRole("heading");
    const languageButton = () => screen.queryByRole("button", { name: /language|语言/i });
    expect(languageButton()).not.toBeNull();
    fireEvent.click(document.querySelector("[data-test-open-city]")!);
    await waitFor(() => expect(languageButton()).toBeNull());
  });
});
