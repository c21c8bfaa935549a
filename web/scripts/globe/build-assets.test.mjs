import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, utimesSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { buildGlobeAssets, globeAssetPlan } from "./build-assets.mjs";

const webRoot = mkdtempSync(join(tmpdir(), "globe-assets-"));
afterAll(() => rmSync(webRoot, { recursive: true, force: true }));

const size = (file) => {
  const info = execFileSync("webpinfo", [file], { encoding: "utf8" });
  return [Number(/Width: (\d+)/.exec(info)[1]), Number(/Height: (\d+)/.exec(info)[1])];
};

describe("globe asset step", () => {
  const { out, items } = globeAssetPlan(webRoot);

  it("writes the topology and both Earth images at their sizes, then skips while up to date", async () => {
    expect(await buildGlobeAssets({ webRoot })).toBe(3);
    const topology = JSON.parse(readFileSync(join(out, "countries-110m.json"), "utf8"));
    expect(topology.type).toBe("Topology");
    expect(topology.objects.countries.geometries).toHaveLength(177);
    expect(size(join(out, "earth-day.webp"))).toEqual([1600, 800]);
    expect(size(join(out, "earth_lights.webp"))).toEqual([2048, 1024]);
    expect(await buildGlobeAssets({ webRoot })).toBe(0);
  }, 60_000);

  it("rebuilds an output older than its source, byte for byte the same", async () => {
    const day = items.find((i) => i.to.endsWith("earth-day.webp"));
    const before = readFileSync(day.to);
    utimesSync(day.to, new Date(0), new Date(0));
    expect(await buildGlobeAssets({ webRoot })).toBe(1);
    expect(readFileSync(day.to).equals(before)).toBe(true);
    expect(await buildGlobeAssets({ webRoot, force: true })).toBe(3);
    expect(readFileSync(day.to).equals(before)).toBe(true);
  }, 60_000);
});
