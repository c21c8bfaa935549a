// A stand-in for the desktop host's bridge object in unit tests: it answers the update commands
// from a script and sends progress events when told, as the real host's event channel does. The
// tests themselves install it where the host would put its bridge.
import type { HostBridge } from "../platform/bridge";

export interface FakeHostScript {
  version?: string | (() => Promise<unknown>);
  /** The answer of update_check: an update, null, or a failure. */
  check?: () => Promise<unknown>;
  /** Runs while update_install is pending; emit progress from here. */
  install?: (emit: (payload: unknown) => void) => Promise<unknown>;
}

export interface FakeHost {
  bridge: HostBridge;
  calls: string[];
  emit(name: string, payload: unknown): void;
  listeners(name: string): number;
}

export function fakeHost(script: FakeHostScript = {}): FakeHost {
  const handlers = new Map<string, Set<(payload: unknown) => void>>();
  const calls: string[] = [];
  const emit = (name: string, payload: unknown) => handlers.get(name)?.forEach((h) => h(payload));
  const bridge: HostBridge = {
    invoke: async (cmd) => {
      calls.push(cmd);
      switch (cmd) {
        case "app_version":
          return typeof script.version === "function" ? script.version() : (script.version ?? "0.1.1");
        case "update_check":
          return script.check ? script.check() : null;
        case "update_install":
          return script.install ? script.install((p) => emit("update_progress", p)) : null;
        default:
          return null;
      }
    },
    listen: (name, handler) => {
      const set = handlers.get(name) ?? new Set();
      set.add(handler);
      handlers.set(name, set);
      return () => set.delete(handler);
    },
  };
  return { bridge, calls, emit, listeners: (name) => handlers.get(name)?.size ?? 0 };
}
