import { describe, expect, it } from "vitest";
import { DEFAULT_GATEWAY_URL, resolveBaseAddress, type GatewaySources } from "./config";

const none = () => undefined;

describe("resolveBaseAddress", () => {
  it.each<[string, Partial<GatewaySources>, string]>([
    [
      "the global wins",
      { global: () => "http://g.example:1", env: () => "http://e.example", buildDefault: () => "http://b" },
      "http://g.example:1",
    ],
    ["an empty global is skipped", { global: () => "", env: () => "http://e.example" }, "http://e.example"],
    ["a blank global is skipped", { global: () => "   ", env: () => "http://e.example" }, "http://e.example"],
    [
      "a global that is not text is skipped",
      { global: () => 8787, env: () => "http://e.example" },
      "http://e.example",
    ],
    [
      "a global that throws is skipped",
      {
        global: () => {
          throw new Error("sandboxed");
        },
        env: () => "http://e.example",
      },
      "http://e.example",
    ],
    [
      "then the build default",
      { env: () => "", buildDefault: () => "https://api.example.com" },
      "https://api.example.com",
    ],
    ["then the local reference gateway", {}, DEFAULT_GATEWAY_URL],
    ["trailing slashes go", { global: () => "https://api.example.com//" }, "https://api.example.com"],
  ])("%s", (_name, sources, expected) => {
    expect(resolveBaseAddress({ global: none, env: none, buildDefault: none, ...sources })).toBe(expected);
  });
});
