import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { translate } from "../i18n";
import { fakeHost, type FakeHostScript } from "./fakeHost";
import { UpdatePanel } from "./UpdatePanel";

/** Puts a scripted host where the desktop host injects its bridge. */
function installFakeHost(script: FakeHostScript = {}) {
  const host = fakeHost(script);
  window.__TESSAM_HOST__ = host.bridge;
  return host;
}

function removeFakeHost() {
  delete window.__TESSAM_HOST__;
}

afterEach(() => {
  cleanup();
  removeFakeHost();
});

const button = (name: string | RegExp) => screen.getByRole("button", { name });
const body = () => document.querySelector("[data-body]");

async function mountInHost(script: FakeHostScript) {
  const host = installFakeHost(script);
  render(<UpdatePanel />);
  await waitFor(() => expect(screen.getByText(/v0\.1\.1/)).toBeInTheDocument());
  return host;
}

describe("the update panel inside the host", () => {
  it("shows the version and source, and does not check by itself", async () => {
    const host = await mountInHost({ version: "0.1.1" });
    expect(document.querySelector("[data-field='version']")).toHaveTextContent(
      `${translate("update_version_label")} v0.1.1`,
    );
    expect(document.querySelector("[data-field='source'] code")?.textContent).not.toMatch(/^https:\/\//);
    expect(body()).toBeNull();
    expect(host.calls).toEqual(["app_version"]);
    expect(button(translate("update_now"))).toBeDisabled();
    expect(button(translate("update_check"))).toBeEnabled();
  });

  it.each([
    ["nothing new", async (): Promise<unknown> => null, [translate("update_current")], "update_now", false],
    [
      "a release with notes",
      async () => ({ version: "0.2.0", notes: "Faster globe", date: "" }),
      [
        translate("update_available", { version: "0.2.0" }),
        translate("update_available_desc", { current: "0.1.1", latest: "0.2.0" }),
        "Faster globe",
      ],
      "update_now",
      true,
    ],
    [
      "a release without notes",
      async () => ({ version: "0.2.0", notes: "", date: "" }),
      [translate("update_notes_none")],
      "update_now",
      true,
    ],
    [
      "a failing check",
      () => Promise.reject(new Error("manifest unreachable")),
      [translate("update_failed", { error: "manifest unreachable" })],
      "update_retry",
      true,
    ],
  ] as const)("a check that finds %s", async (_name, check, texts, installLabel, installable) => {
    let answer: () => void = () => {};
    const gate = new Promise<void>((ok) => (answer = ok));
    await mountInHost({
      version: "0.1.1",
      check: async () => {
        await gate;
        return check();
      },
    });
    fireEvent.click(button(translate("update_check")));
    expect(body()).toHaveTextContent(translate("update_checking"));
    expect(button(translate("update_check"))).toBeDisabled();
    await act(async () => answer());
    await waitFor(() => expect(body()).not.toHaveTextContent(translate("update_checking")));
    for (const text of texts) expect(body()).toHaveTextContent(text);
    expect(button(translate(installLabel)).hasAttribute("disabled")).toBe(!installable);
    expect(button(translate("update_check"))).toBeEnabled();
  });

  it("installs with progress from the panel", async () => {
    let emit: (payload: unknown) => void = () => {};
    let finish: () => void = () => {};
    await mountInHost({
      version: "0.1.1",
      check: async () => ({ version: "0.2.0", notes: "", date: "" }),
      install: (send) => {
        emit = send;
        return new Promise((ok) => (finish = () => ok(null)));
      },
    });
    fireEvent.click(button(translate("update_check")));
    await waitFor(() => expect(button(translate("update_now"))).toBeEnabled());
    fireEvent.click(button(translate("update_now")));
    await waitFor(() => expect(body()).toHaveTextContent(translate("update_downloading", { percent: 0 })));
    expect(button(translate("update_check"))).toBeDisabled();
    act(() => emit({ event: "Started", contentLength: 0 }));
    act(() => emit({ event: "Progress", chunkLength: 512 }));
    expect(body()).toHaveTextContent(translate("update_downloading", { percent: 0 }));
    act(() => emit({ event: "Finished" }));
    expect(screen.getByRole("progressbar")).toHaveAttribute("aria-valuenow", "100");
    await act(async () => finish());
    await waitFor(() => expect(body()).toHaveTextContent(translate("update_installing")));
  });
});

describe("the update panel in a browser", () => {
  it("says there is nothing to install here and offers only the link, opened outside", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    render(<UpdatePanel />);
    await waitFor(() => expect(screen.getByText(/v0\.1\.0/)).toBeInTheDocument());
    expect(body()).toHaveTextContent(translate("update_unavailable"));
    expect(screen.getAllByRole("button")).toHaveLength(1);
    fireEvent.click(button(translate("update_section")));
    await waitFor(() => expect(open).toHaveBeenCalledTimes(1));
    expect(open.mock.calls[0][0]).toMatch(/^https:\/\/.+\/tessam\/cn\/$/);
  });
});
