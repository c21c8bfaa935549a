// The sign-in dialog and the transport look most of their texts up through tables, which a scan for
// literal t("...") calls cannot see; this checks every key they name exists in both built-in
// dictionaries.
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import en from "../i18n/locales/en.json";
import zh from "../i18n/locales/zh.json";

const KEY = /["'`]((?:auth|gateway)_[a-z0-9_]+|global_network|select_language)["'`]/g;

function sources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sources(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

const used = [
  ...new Set(
    [import.meta.dirname, join(import.meta.dirname, "../../features/sign-in")].flatMap(sources).flatMap((file) =>
      [...readFileSync(file, "utf8").matchAll(KEY)].map((m) => m[1]),
    ),
  ),
].sort();

describe("texts of the gateway client", () => {
  it("finds the keys it is meant to check", () => {
    expect(used).toEqual(
      expect.arrayContaining(["auth_please_fill_all", "auth_role_seller_desc", "gateway_auth_expired"]),
    );
    expect(used.length).toBeGreaterThan(30);
  });

  it.each(used)("%s has a text in English and Chinese", (key) => {
    expect((en as Record<string, unknown>)[key]).toEqual(expect.stringMatching(/\S/));
    expect((zh as Record<string, unknown>)[key]).toEqual(expect.stringMatching(/\S/));
  });
});
