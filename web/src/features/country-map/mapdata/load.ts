import { insideDesktopHost, invokeHost } from "../../../shared/platform/bridge";
import { alpha3Of } from "../regions/alpha3";
import { chinaBoundaryAddress, outlineMirrors } from "./config";
import { normaliseLocal, normaliseOnline } from "./normalise";
import type { MapCollection } from "./types";

export interface LoadDeps {
  fetchFile: (address: string) => Promise<Response>;
  insideHost: () => boolean;
  invoke: (cmd: string, args: object) => Promise<unknown>;
  log: (...parts: unknown[]) => void;
  location: Pick<Location, "origin" | "pathname">;
  chinaAddress: string;
  mirrors: string[];
}

const defaultDeps = (): LoadDeps => ({
  fetchFile: (address) => fetch(address),
  insideHost: insideDesktopHost,
  invoke: invokeHost,
  log: (...parts) => console.log(...parts),
  location: window.location,
  chinaAddress: chinaBoundaryAddress(),
  mirrors: outlineMirrors(),
});

/** Online outline answers per code for the page's life, misses included. */
const onlineCache = new Map<string, MapCollection | null>();

export function clearOnlineCache(): void {
  onlineCache.clear();
}

/** China's provinces from the boundary service; failures reach the caller, which shows them. */
export async function loadChina(deps: LoadDeps): Promise<MapCollection> {
  const response = await deps.fetchFile(deps.chinaAddress);
  if (!response.ok) throw new Error(`HTTP ${response.status}`);
  const data = normaliseLocal(await response.json(), "CN");
  if (!data) throw new Error("bad boundary data");
  return data;
}

async function fromHost(code: string, deps: LoadDeps): Promise<MapCollection | null> {
  if (!deps.insideHost()) return null;
  try {
    const text = await deps.invoke("read_geojson", { iso2: code });
    if (typeof text !== "string" || text === "") return null;
    return normaliseLocal(JSON.parse(text), code);
  } catch (error) {
    deps.log("[CountryMap] invoke failed:", error);
    return null;
  }
}

/** The same-origin forms of a data file: relative, under the page's directory, dot-relative. */
export function sameOriginAddresses(code: string, location: Pick<Location, "origin" | "pathname">): string[] {
  const directory = location.pathname.slice(0, location.pathname.lastIndexOf("/") + 1);
  return ["geojson_admin1", "geojson"].flatMap((folder) => {
    const file = `${folder}/${code}.geo.json`;
    return [file, `${location.origin}${directory}${file}`, `./${file}`];
  });
}

async function fromSameOrigin(code: string, deps: LoadDeps): Promise<MapCollection | null> {
  for (const address of sameOriginAddresses(code, deps.location)) {
    deps.log("[CountryMap] Trying fetch:", address);
    try {
      const response = await deps.fetchFile(address);
      if (!response.ok) throw new Error(`HTTP ${response.status}`);
      const data = normaliseLocal(await response.json(), code);
      if (!data) throw new Error("not GeoJSON");
      deps.log("[CountryMap] GeoJSON via fetch OK from:", address);
      return data;
    } catch (error) {
      deps.log("[CountryMap] fetch failed for", address, error);
    }
  }
  return null;
}

async function fromMirrors(code: string, deps: LoadDeps): Promise<MapCollection | null> {
  if (onlineCache.has(code)) return onlineCache.get(code) ?? null;
  const iso3 = alpha3Of(code);
  let result: MapCollection | null = null;
  if (iso3) {
    for (const mirror of deps.mirrors) {
      try {
        const response = await deps.fetchFile(`${mirror}/countries/${iso3}.geo.json`);
        if (!response.ok) continue;
        result = normaliseOnline(await response.json(), code);
        if (result) {
          deps.log("[CountryMap] GeoJSON via online fallback OK:", code);
          break;
        }
      } catch {
        // The other mirror may answer.
      }
    }
  }
  onlineCache.set(code, result);
  return result;
}

/**
 * A country's map data from the first source that has it: China's boundary service for "CN";
 * otherwise the desktop host, the interface's own files, then the public outline mirrors.
 */
export async function loadMapData(
  code: string,
  overrides: Partial<LoadDeps> = {},
): Promise<MapCollection | null> {
  const deps = { ...defaultDeps(), ...overrides };
  if (code === "CN") return loadChina(deps);
  const local = (await fromHost(code, deps)) ?? (await fromSameOrigin(code, deps));
  if (local) return local;
  // An empty code names no country: nothing to ask the mirrors for.
  if (!code) return null;
  return fromMirrors(code, deps);
}
