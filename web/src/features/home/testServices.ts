// A hand-driven stand-in for the home screen's gateway calls: every call waits until the test
// settles it, so the order of answers is the test's to choose.
import type { HomeServices } from "./services";

interface Pending {
  name: keyof HomeServices;
  args: unknown[];
  resolve(value: unknown): void;
  reject(error: unknown): void;
}

export function makeServices() {
  const calls: Pending[] = [];
  const make =
    (name: keyof HomeServices) =>
    (...args: unknown[]) =>
      new Promise((resolve, reject) => {
        calls.push({ name, args, resolve, reject });
      });
  const services = {
    fetchMyDeals: make("fetchMyDeals"),
    fetchMyAlerts: make("fetchMyAlerts"),
    fetchMyDigest: make("fetchMyDigest"),
    matchImage: make("matchImage"),
    matchDrawing: make("matchDrawing"),
  } as unknown as HomeServices;
  const of = (name: keyof HomeServices) => calls.filter((c) => c.name === name);
  return {
    services,
    calls,
    of,
    /** The most recent call of a kind. */
    last: (name: keyof HomeServices) => {
      const list = of(name);
      if (list.length === 0) throw new Error(`no ${name} call`);
      return list[list.length - 1];
    },
  };
}
