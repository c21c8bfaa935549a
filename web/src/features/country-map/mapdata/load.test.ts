import { beforeEach, describe, expect, it } from "vitest";
import { chinaBoundaryAddress, outlineMirrors } from "./config";
import { clearOnlineCache, loadMapData, sameOriginAddresses, type LoadDeps } from "./load";

const region = {
  type: "FeatureCollection",
  features: [{ type: "Feature", properties: { NAME_1: "Tarawa" }, geometry: null }],
};
const outline = { type: "Feature", properties: {}, geometry: { type: "Polygon", coordinates: [] } };
const location = { origin: "https://app.test", pathname: "/ui/index.html" };

function harness(files: Record<string, unknown>, extra: Partial<LoadDeps> = {}) {
  const asked: string[] = [];
  const lines: string[] = [];
  const deps: Partial<LoadDeps> = {
    fetchFile: async (address) => {
      asked.push(address);
      if (!(address in files)) return new Response("no", { status: 404 });
      const body = files[address];
      return new Response(typeof body === "string" ? body : JSON.stringify(body), { status: 200 });
    },
    insideHost: () => false,
    invoke: async () => null,
    log: (...parts) => lines.push(parts.map((p) => (p instanceof Error ? p.message : String(p))).join(" ")),
    location,
    chinaAddress: "https://boundary.test/areas_v2/bound/100000_full.json",
    mirrors: ["https://m1.test", "https://m2.test"],
    ...extra,
  };
  return { asked, lines, deps };
}

describe("loading map data", () => {
  beforeEach(() => clearOnlineCache());

  it("lists the six same-origin forms, region files first", () => {
    expect(sameOriginAddresses("KI", location)).toEqual([
      "geojson_admin1/KI.geo.json",
      "https://app.test/ui/geojson_admin1/KI.geo.json",
      "./geojson_admin1/KI.geo.json",
      "geojson/KI.geo.json",
      "https://app.test/ui/geojson/KI.geo.json",
      "./geojson/KI.geo.json",
    ]);
  });

  it("prefers the desktop host's answer and names regions by NAME_1", async () => {
    const calls: unknown[] = [];
    const h = harness(
      {},
      {
        insideHost: () => true,
        invoke: async (cmd, args) => (calls.push([cmd, args]), JSON.stringify(region)),
      },
    );
    const data = await loadMapData("KI", h.deps);
    expect(calls).toEqual([["read_geojson", { iso2: "KI" }]]);
    expect(data?.features[0].properties?.name).toBe("Tarawa");
    expect(h.asked).toEqual([]);
  });

  it.each([
    ["an empty answer", async () => ""],
    ["no answer", async () => null],
    ["a rejected call", async () => Promise.reject(new Error("no such file"))],
    ["text that does not parse", async () => "{oops"],
  ])("goes on to the files after %s from the host", async (_, invoke) => {
    const h = harness({ "./geojson/KI.geo.json": outline }, { insideHost: () => true, invoke });
    const data = await loadMapData("KI", h.deps);
    expect(data?.features.map((f) => f.properties?.name)).toEqual(["KI"]);
    expect(h.lines.at(-1)).toBe("[CountryMap] GeoJSON via fetch OK from: ./geojson/KI.geo.json");
  });

  it("logs the host's failure", async () => {
    const h = harness(
      { "geojson/KI.geo.json": outline },
      { insideHost: () => true, invoke: () => Promise.reject(new Error("denied")) },
    );
    await loadMapData("KI", h.deps);
    expect(h.lines[0]).toBe("[CountryMap] invoke failed: denied");
  });

  it("logs every try and failure before the first good file", async () => {
    const h = harness({
      "https://app.test/ui/geojson_admin1/QA.geo.json": "not json",
      "./geojson_admin1/QA.geo.json": region,
    });
    await loadMapData("QA", h.deps);
    expect(h.lines[0]).toBe("[CountryMap] Trying fetch: geojson_admin1/QA.geo.json");
    expect(h.lines[1]).toBe("[CountryMap] fetch failed for geojson_admin1/QA.geo.json HTTP 404");
    expect(h.lines[3]).toMatch(
      /^\[CountryMap\] fetch failed for https:\/\/app.test\/ui\/geojson_admin1\/QA.geo.json /,
    );
    expect(h.lines.at(-1)).toBe("[CountryMap] GeoJSON via fetch OK from: ./geojson_admin1/QA.geo.json");
  });

  it("falls back to the mirrors by alpha-3 code and caches the answer, misses included", async () => {
    const h = harness({
      "https://m2.test/countries/KIR.geo.json": {
        type: "Feature",
        properties: { NAME: "Kiribati" },
        geometry: null,
      },
    });
    const first = await loadMapData("KI", h.deps);
    expect(first?.features[0].properties?.name).toBe("Kiribati");
    expect(h.asked.slice(-2)).toEqual([
      "https://m1.test/countries/KIR.geo.json",
      "https://m2.test/countries/KIR.geo.json",
    ]);
    expect(h.lines.at(-1)).toBe("[CountryMap] GeoJSON via online fallback OK: KI");

    const miss = harness({});
    expect(await loadMapData("MV", miss.deps)).toBeNull();
    const again = harness({ "https://m1.test/countries/MDV.geo.json": outline });
    expect(await loadMapData("MV", again.deps)).toBeNull();
    expect(again.asked.some((a) => a.includes("m1.test"))).toBe(false);
  });

  it("ends an empty code as a miss after the same-origin forms, without the mirrors", async () => {
    const h = harness({});
    expect(await loadMapData("", h.deps)).toBeNull();
    expect(h.asked).toHaveLength(6);
    expect(h.asked.every((a) => !a.includes("m1.test") && !a.includes("m2.test"))).toBe(true);
  });

  it("takes China from the boundary service and passes its failures on", async () => {
    const ok = harness({
      "https://boundary.test/areas_v2/bound/100000_full.json": {
        type: "FeatureCollection",
        features: [{ type: "Feature", properties: { name: "北京市" }, geometry: null }],
      },
    });
    expect((await loadMapData("CN", ok.deps))?.features[0].properties?.name).toBe("北京市");
    const down = harness({});
    await expect(loadMapData("CN", down.deps)).rejects.toThrow("HTTP 404");
  });

  it("reads the service addresses from build settings", () => {
    expect(chinaBoundaryAddress("https://geo.example.com/")).toBe(
      "https://geo.example.com/areas_v2/bound/100000_full.json",
    );
    expect(chinaBoundaryAddress("")).toBe("areas_v2/bound/100000_full.json");
    expect(outlineMirrors(" https://a.test/, https://b.test ,")).toEqual([
      "https://a.test",
      "https://b.test",
    ]);
    expect(outlineMirrors(undefined)).toEqual([]);
  });
});
