import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import countryNames from "../data/steps/10-i18n-country-names.mjs";
import weekdays from "../data/steps/10-i18n-weekdays.mjs";
import worldMap from "../data/steps/10-i18n-world-map.mjs";

const webRoot = resolve(process.cwd());
const roots = [];

function scratchRoot() {
  const root = mkdtempSync(join(tmpdir(), "tessam-i18n-"));
  cpSync(join(webRoot, "src", "shared", "i18n", "languageTable.json"), join(root, "src", "shared", "i18n", "languageTable.json"));
  roots.push(root);
  return root;
}

function snapshot(dir) {
  const out = {};
  for (const name of readdirSync(dir, { recursive: true })) {
    const path = join(dir, name);
    if (statSync(path).isFile())
      out[name] = { text: readFileSync(path, "utf8"), mtime: statSync(path).mtimeMs };
  }
  return out;
}

afterEach(() => {
  for (const root of roots.splice(0)) rmSync(root, { recursive: true, force: true });
});

describe("localisation data steps", () => {
  it("write the same bytes on every run and leave unchanged files alone", async () => {
    const [a, b] = [scratchRoot(), scratchRoot()];
    for (const root of [a, b]) {
      for (const step of [countryNames, weekdays, worldMap]) await step({ webRoot: root, force: false });
    }
    const dir = (root) => join(root, "src", "generated", "i18n");
    const first = snapshot(dir(a));
    expect(Object.keys(first)).toHaveLength(88 + 2);
    const texts = (snap) => Object.fromEntries(Object.entries(snap).map(([k, v]) => [k, v.text]));
    expect(texts(snapshot(dir(b)))).toEqual(texts(first));

    for (const step of [countryNames, weekdays, worldMap]) await step({ webRoot: a, force: false });
    expect(snapshot(dir(a))).toEqual(first);
  });
});
