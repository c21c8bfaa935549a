// Listens to everything outside the frame that may change it: control scripts through the global
// entry points, window messages, the Ctrl+Shift shortcuts and the start-up read of the host.
import { useEffect } from "react";
import { debugLog, readStartupControl } from "../shared/platform/bridge";
import {
  clickCountryCommands,
  setViewCommands,
  shortcutCommands,
  startupCountryCommands,
  startupViewCommands,
  windowMessageCommands,
  type FrameCommand,
} from "./commands";
import type { Role } from "../shared/views";

declare global {
  interface Window {
    __TESSAM_SET_VIEW__?: (view: unknown, role?: unknown) => void;
    __TESSAM_CLICK_COUNTRY__?: (name: unknown, iso2: unknown) => void;
  }
}

let startupReadStarted = false;

/**
 * Messages are taken from scripts of this page (or another page of the same origin) only: a page
 * of another site holding a handle on this window must not be able to steer it.
 */
export function messageFromThisApp(event: Pick<MessageEvent, "source" | "origin">): boolean {
  if (event.source === window) return true;
  return event.origin !== "" && event.origin !== "null" && event.origin === window.location.origin;
}

/** Forgets that the start-up read ran; only tests mount the frame more than once per page. */
export function resetStartupReadForTests(): void {
  startupReadStarted = false;
}

export function useOutsideCommands(apply: (commands: FrameCommand[]) => void, role: Role): void {
  // Assigned anew whenever the role changes and left in place on removal: a control script
  // arriving later still finds a callable entry point.
  useEffect(() => {
    window.__TESSAM_SET_VIEW__ = (view, newRole) => apply(setViewCommands(view, newRole));
    window.__TESSAM_CLICK_COUNTRY__ = (name, iso2) => apply(clickCountryCommands(name, iso2));
  }, [apply, role]);

  useEffect(() => {
    const onMessage = (event: MessageEvent) => {
      if (!messageFromThisApp(event)) return;
      const commands = windowMessageCommands(event.data);
      if (commands.length > 0) apply(commands);
    };
    window.addEventListener("message", onMessage);
    return () => window.removeEventListener("message", onMessage);
  }, [apply]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const commands = shortcutCommands(event, role);
      if (!commands) return;
      event.preventDefault();
      apply(commands);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [apply, role]);

  useEffect(() => {
    if (startupReadStarted) return;
    startupReadStarted = true;
    const answers = readStartupControl();
    if (!answers) return;
    // The log lines come after the answer is applied, so a reader of the host's debug log knows
    // the start-up read is over.
    void answers.view.then((text) => {
      apply(startupViewCommands(text));
      void debugLog(`startup read: view=${text ?? ""}`);
    });
    void answers.country.then((answer) => {
      apply(startupCountryCommands(answer));
      void debugLog(`startup read: country=${JSON.stringify(answer ?? null)}`);
    });
  }, [apply]);
}
