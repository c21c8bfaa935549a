import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setLanguage } from "../../shared/i18n";
import { publicWebAddress } from "../../shared/gateway/config";
import { installFakeFetch, type FakeReply, type SeenRequest } from "../../shared/gateway/fakeFetch";
import { ACCESS_TOKEN_KEY, LOGIN_EMAIL_KEY, REF_CODE_KEY, USER_ROLE_KEY } from "../../shared/gateway/keys";
import { AuthDialog } from "./AuthDialog";
import { SHAKE_MS } from "./useAuthFlow";

const json = (value: unknown): FakeReply => ({
  body: JSON.stringify(value),
  contentType: "application/json",
});

/** Answers registration and sign-in as given; funnel calls get an empty 204. */
function gateway(auth: FakeReply | (() => Promise<FakeReply>)): SeenRequest[] {
  return installFakeFetch((request) => {
    if (request.url.includes("/funnel/")) return { status: 204 };
    return typeof auth === "function" ? auth() : auth;
  });
}

const authCalls = (seen: SeenRequest[]) => seen.filter((r) => r.url.includes("/auth/"));
const bodyOf = (request: SeenRequest) => JSON.parse(request.body ?? "null") as Record<string, unknown>;

function renderDialog() {
  const onAuthenticated = vi.fn();
  const user = userEvent.setup();
  render(<AuthDialog onAuthenticated={onAuthenticated} />);
  return { onAuthenticated, user };
}

const field = (name: RegExp) => screen.getByLabelText(name);
const submitButton = () =>
  screen.getByRole("dialog").querySelector<HTMLButtonElement>("button[type=submit]")!;

async function fillRegistration(
  user: ReturnType<typeof userEvent.setup>,
  change: Record<string, string> = {},
) {
  const values: Record<string, string> = {
    Email: "buyer@acme.com",
    Password: "secret",
    "Company Name": "Acme",
    "Contact Person": "Li Lei",
    Phone: "+86 138",
    ...change,
  };
  for (const [label, value] of Object.entries(values)) {
    if (value !== "") await user.type(field(new RegExp(`^${label}`)), value);
  }
}

beforeEach(async () => {
  localStorage.clear();
  await setLanguage("en");
  vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.useRealTimers();
  window.history.replaceState(null, "", "/");
});

describe("AuthDialog layout", () => {
  it("opens on registration with the buyer card chosen and the submit blocked until the agreement is checked", async () => {
    const { user } = renderDialog();
    expect(screen.getByRole("tab", { name: "Register" })).toHaveAttribute("aria-selected", "true");
    const cards = within(screen.getByRole("radiogroup")).getAllByRole("radio");
    expect(cards.map((c) => c.getAttribute("aria-checked"))).toEqual(["true", "false"]);
    expect(submitButton()).toBeDisabled();
    expect(submitButton()).toHaveClass("authdlg__submit--blocked");
    await user.click(screen.getByRole("checkbox"));
    expect(submitButton()).toBeEnabled();
    expect(submitButton()).not.toHaveClass("authdlg__submit--blocked");
  });

  it("opens on the sign-in tab when the user asked to sign in", () => {
    render(<AuthDialog onAuthenticated={vi.fn()} initialTab="login" />);
    expect(screen.getByRole("tab", { name: "Login" })).toHaveAttribute("aria-selected", "true");
    expect(screen.queryByRole("checkbox")).toBeNull();
  });

  it("shows only e-mail and password, unmarked, on the sign-in tab", async () => {
    const { user } = renderDialog();
    await user.click(screen.getByRole("tab", { name: "Login" }));
    expect(screen.queryByRole("checkbox")).toBeNull();
    expect(screen.queryByRole("radiogroup")).toBeNull();
    expect(
      screen.getAllByRole("textbox").length + document.querySelectorAll("input[type=password]").length,
    ).toBe(2);
    expect(document.querySelector(".authdlg__mark")).toBeNull();
    expect(submitButton()).toBeEnabled();
  });

  it.each([
    ["click", async (user: ReturnType<typeof userEvent.setup>, card: HTMLElement) => user.click(card)],
    [
      "Enter",
      async (user: ReturnType<typeof userEvent.setup>, card: HTMLElement) => (
        card.focus(),
        user.keyboard("{Enter}")
      ),
    ],
    [
      "Space",
      async (user: ReturnType<typeof userEvent.setup>, card: HTMLElement) => (
        card.focus(),
        user.keyboard(" ")
      ),
    ],
  ])("chooses the seller card by %s", async (_name, choose) => {
    const { user } = renderDialog();
    const seller = screen.getByRole("radio", { name: /Supplier/ });
    await choose(user, seller);
    expect(seller).toHaveAttribute("aria-checked", "true");
    expect(screen.getByRole("radio", { name: /Buyer/ })).toHaveAttribute("aria-checked", "false");
  });

  it("asks to be closed on Escape when its owner allows it", async () => {
    const onClose = vi.fn();
    const user = userEvent.setup();
    render(<AuthDialog onAuthenticated={vi.fn()} onClose={onClose} />);
    await user.click(field(/^Email/));
    await user.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("opens the terms and privacy pages outside the application", async () => {
    const open = vi.fn();
    vi.stubGlobal("open", open);
    const { user } = renderDialog();
    await user.click(screen.getByRole("link", { name: "Terms of Service" }));
    await user.click(screen.getByRole("link", { name: "Privacy Policy" }));
    expect(open.mock.calls).toEqual([
      [`${publicWebAddress}/terms`, "_blank", "noopener"],
      [`${publicWebAddress}/privacy`, "_blank", "noopener"],
    ]);
    expect(screen.getByRole("checkbox")).not.toBeChecked();
  });

  it.each([
    ["pt-BR", "BR"],
    ["it-IT", "CN"],
    ["ja", "JP"],
    ["en-GB", "US"],
  ])("presets the country from the system language %s", (tag, code) => {
    vi.spyOn(navigator, "language", "get").mockReturnValue(tag);
    renderDialog();
    expect(screen.getByLabelText("Country")).toHaveValue(code);
  });
});

describe("AuthDialog validation", () => {
  it.each<{ name: string; change: Record<string, string>; marked: string[] }>([
    { name: "company of blanks only", change: { "Company Name": "   " }, marked: ["Company Name"] },
    { name: "empty e-mail and phone", change: { Email: "", Phone: "" }, marked: ["Email", "Phone"] },
    {
      name: "empty form",
      change: { Email: "", Password: "", "Company Name": "", "Contact Person": "", Phone: "" },
      marked: ["Email", "Password", "Company Name", "Contact Person", "Phone"],
    },
  ])("registration with $name stops before sending", async ({ change, marked }) => {
    const seen = gateway(json({ access_token: "x" }));
    const { user, onAuthenticated } = renderDialog();
    await fillRegistration(user, change);
    await user.click(screen.getByRole("checkbox"));
    await user.click(submitButton());
    expect(screen.getByRole("alert")).toHaveTextContent("Please fill in all required fields");
    const messages = screen.getAllByText("This field is required");
    expect(messages).toHaveLength(marked.length);
    for (const label of marked) {
      expect(field(new RegExp(`^${label}`))).toHaveAttribute("aria-invalid", "true");
    }
    expect(seen).toHaveLength(0);
    expect(onAuthenticated).not.toHaveBeenCalled();
    expect(submitButton()).toBeEnabled();
  });

  it.each([
    ["e-mail", { Email: "" }],
    ["password", { Password: "" }],
  ])("sign-in without %s stops before sending, without field messages", async (_name, change) => {
    const seen = gateway(json({ access_token: "x" }));
    const { user } = renderDialog();
    await user.click(screen.getByRole("tab", { name: "Login" }));
    const values = { Email: "a@b.co", Password: "pw", ...change };
    for (const [label, value] of Object.entries(values))
      if (value) await user.type(field(new RegExp(`^${label}`)), value);
    await user.click(submitButton());
    expect(screen.getByRole("alert")).toHaveTextContent("Please fill in all required fields");
    expect(screen.queryByText("This field is required")).toBeNull();
    expect(seen).toHaveLength(0);
  });

  it("checks a required field when it is left and clears the message when typing", async () => {
    const { user } = renderDialog();
    const company = field(/^Company Name/);
    const message = () => {
      const id = company.getAttribute("aria-describedby");
      return id ? document.getElementById(id)?.textContent : undefined;
    };
    await user.click(company);
    await user.tab();
    expect(message()).toBe("This field is required");
    await user.type(company, "A");
    expect(message()).toBeUndefined();
    await user.clear(company);
    await user.type(company, "  ");
    await user.tab();
    expect(message()).toBe("This field is required");
    // Leaving a field it never entered does not mark the e-mail field.
    expect(field(/^Email/)).not.toHaveAttribute("aria-invalid");
  });

  it("shakes for 500 ms with each banner message", () => {
    vi.useFakeTimers();
    renderDialog();
    const dialog = screen.getByRole("dialog");
    const form = dialog.querySelector("form")!;
    fireEvent.click(screen.getByRole("checkbox"));
    fireEvent.submit(form);
    expect(dialog).toHaveClass("authdlg--shake");
    act(() => vi.advanceTimersByTime(SHAKE_MS - 100));
    const firstBanner = screen.getByRole("alert");
    fireEvent.submit(form);
    // The second message restarts the timer and shows the banner anew.
    expect(screen.getByRole("alert")).not.toBe(firstBanner);
    act(() => vi.advanceTimersByTime(SHAKE_MS - 1));
    expect(dialog).toHaveClass("authdlg--shake");
    act(() => vi.advanceTimersByTime(1));
    expect(dialog).not.toHaveClass("authdlg--shake");
  });

  it("cancels the shake timer when the dialog closes", () => {
    vi.useFakeTimers();
    const { unmount } = render(<AuthDialog onAuthenticated={vi.fn()} />);
    fireEvent.click(screen.getByRole("checkbox"));
    fireEvent.submit(screen.getByRole("dialog").querySelector("form")!);
    expect(vi.getTimerCount()).toBeGreaterThan(0);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it("leaves a malformed e-mail address to the platform's own check", async () => {
    const seen = gateway(json({ access_token: "x" }));
    const { user } = renderDialog();
    await fillRegistration(user, { Email: "not-an-address" });
    await user.click(screen.getByRole("checkbox"));
    await user.click(submitButton());
    expect(screen.queryByRole("alert")).toBeNull();
    expect(seen).toHaveLength(0);
  });

  it("keeps the typed values and clears the banner when switching tabs", async () => {
    const { user } = renderDialog();
    await user.type(field(/^Email/), "kept@acme.com");
    await user.click(screen.getByRole("checkbox"));
    await user.click(submitButton());
    expect(screen.getByRole("alert")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Login" }));
    expect(screen.getByRole("tab", { name: "Login" })).toHaveAttribute("aria-selected", "true");
    expect(screen.queryByRole("alert")).toBeNull();
    expect(field(/^Email/)).toHaveValue("kept@acme.com");
  });
});

describe("AuthDialog submission", () => {
  it("registers with everything the form holds, then stores the session and reports the funnel", async () => {
    window.history.replaceState(null, "", "/?ref=ab-12_cd!ef");
    vi.spyOn(navigator, "language", "get").mockReturnValue("de-DE");
    const seen = gateway(json({ access_token: "jwt-new" }));
    const { user, onAuthenticated } = renderDialog();
    await user.click(screen.getByRole("radio", { name: /Supplier/ }));
    await fillRegistration(user, { "Company Name": " Acme GmbH " });
    await user.click(screen.getByRole("checkbox"));
    await user.click(submitButton());
    await waitFor(() => expect(onAuthenticated).toHaveBeenCalledWith("seller"));
    expect(onAuthenticated).toHaveBeenCalledTimes(1);
    expect(bodyOf(authCalls(seen)[0])).toEqual({
      email: "buyer@acme.com",
      password: "secret",
      role: "seller",
      company_name: " Acme GmbH ",
      contact_name: "Li Lei",
      contact_phone: "+86 138",
      contact_email: "buyer@acme.com",
      phone: "+86 138",
      country: "DE",
      language: "en",
      referral_code: "AB12CDEF",
    });
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBe("jwt-new");
    expect(localStorage.getItem(LOGIN_EMAIL_KEY)).toBe("buyer@acme.com");
    expect(localStorage.getItem(USER_ROLE_KEY)).toBe("seller");
    expect(localStorage.getItem(REF_CODE_KEY)).toBe("AB12CDEF");
    await waitFor(() =>
      expect(
        seen
          .map((r) => new URL(r.url).pathname)
          .filter((p) => p.includes("/funnel/"))
          .sort(),
      ).toEqual(["/api/v1/funnel/event", "/api/v1/funnel/register"]),
    );
    const event = seen.find((r) => r.url.endsWith("/funnel/event"))!;
    expect(bodyOf(event).event_type).toBe("register");
  });

  it("leaves the referral code out when there is none", async () => {
    const seen = gateway(json({ access_token: "jwt-new" }));
    const { user, onAuthenticated } = renderDialog();
    await fillRegistration(user);
    await user.click(screen.getByRole("checkbox"));
    await user.click(submitButton());
    await waitFor(() => expect(onAuthenticated).toHaveBeenCalledWith("buyer"));
    expect(bodyOf(authCalls(seen)[0])).not.toHaveProperty("referral_code");
  });

  it.each([
    ["seller", "seller"],
    ["buyer", "buyer"],
    ["admin", "buyer"],
    [undefined, "buyer"],
  ])("signs in with the answer's role %s as %s, without a funnel event", async (answerRole, role) => {
    const seen = gateway(json({ access_token: "jwt-in", role: answerRole }));
    const { user, onAuthenticated } = renderDialog();
    await user.click(screen.getByRole("tab", { name: "Login" }));
    await user.type(field(/^Email/), "me@acme.com");
    await user.type(field(/^Password/), "pw");
    await user.click(submitButton());
    await waitFor(() => expect(onAuthenticated).toHaveBeenCalledWith(role));
    expect(bodyOf(seen[0])).toEqual({ account: "me@acme.com", password: "pw" });
    expect(localStorage.getItem(USER_ROLE_KEY)).toBe(role);
    expect(seen.filter((r) => r.url.includes("/funnel/"))).toHaveLength(0);
  });

  it("is busy while the gateway works and ignores further submissions", async () => {
    let answer!: (reply: FakeReply) => void;
    const seen = gateway(() => new Promise<FakeReply>((resolve) => (answer = resolve)));
    const { user, onAuthenticated } = renderDialog();
    await user.click(screen.getByRole("tab", { name: "Login" }));
    await user.type(field(/^Email/), "me@acme.com");
    await user.type(field(/^Password/), "pw");
    await user.click(submitButton());
    await waitFor(() => expect(submitButton()).toHaveTextContent("Loading..."));
    expect(submitButton()).toBeDisabled();
    fireEvent.submit(screen.getByRole("dialog").querySelector("form")!);
    expect(authCalls(seen)).toHaveLength(1);
    await act(async () => answer(json({ access_token: "jwt", role: "buyer" })));
    await waitFor(() => expect(onAuthenticated).toHaveBeenCalledTimes(1));
    expect(submitButton()).toHaveTextContent("Login");
    expect(submitButton()).toBeEnabled();
  });

  it.each<[string, FakeReply, string]>([
    [
      "the gateway's text",
      { status: 401, body: '{"detail":"Invalid credentials"}' },
      "Gateway 401: Invalid credentials",
    ],
    ["the fallback when the failure has no text", json({ role: "buyer" }), "Operation failed, please retry"],
  ])("shows %s on failure and keeps what was typed", async (_name, reply, text) => {
    gateway(reply);
    const { user, onAuthenticated } = renderDialog();
    await user.click(screen.getByRole("tab", { name: "Login" }));
    await user.type(field(/^Email/), "me@acme.com");
    await user.type(field(/^Password/), "wrong");
    await user.click(submitButton());
    await waitFor(() => expect(screen.getByRole("alert")).toHaveTextContent(text));
    expect(screen.getByRole("dialog")).toHaveClass("authdlg--shake");
    expect(field(/^Email/)).toHaveValue("me@acme.com");
    expect(field(/^Password/)).toHaveValue("wrong");
    expect(submitButton()).toBeEnabled();
    expect(onAuthenticated).not.toHaveBeenCalled();
    expect(localStorage.getItem(ACCESS_TOKEN_KEY)).toBeNull();
  });
});

describe("AuthDialog language choice", () => {
  it("switches the interface language, re-sorts the countries and sends the new code", async () => {
    const seen = gateway(json({ access_token: "jwt" }));
    const { user, onAuthenticated } = renderDialog();
    // Held from the start: its label is German once the language switches.
    const country = screen.getByLabelText("Country") as HTMLSelectElement;
    const names = () => [...country.options].map((o) => o.text);
    expect(names().indexOf("Germany")).toBeGreaterThan(-1);
    await user.selectOptions(screen.getByLabelText("Select Language"), "de");
    await waitFor(() => expect(names()).toContain("Deutschland"));
    const german = names();
    expect(german).toEqual([...german].sort(new Intl.Collator("de").compare));
    expect(german.indexOf("Österreich")).toBeLessThan(german.indexOf("Pakistan"));
    await fillRegistrationByRole(user);
    await user.click(screen.getByRole("checkbox"));
    await user.click(submitButton());
    await waitFor(() => expect(onAuthenticated).toHaveBeenCalled());
    expect(bodyOf(authCalls(seen)[0]).language).toBe("de");
  });
});

/** Fills the registration fields by their input types, whatever language the labels are in. */
async function fillRegistrationByRole(user: ReturnType<typeof userEvent.setup>) {
  const dialog = screen.getByRole("dialog");
  const inputs = dialog.querySelectorAll<HTMLInputElement>(
    "input[type=email], input[type=password], input[type=text], input[type=tel]",
  );
  const values = ["x@acme.com", "pw", "Acme", "Li", "+49 1"];
  for (const [i, input] of [...inputs].entries()) await user.type(input, values[i]);
}
