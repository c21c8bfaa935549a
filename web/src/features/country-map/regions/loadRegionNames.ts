import { mergeRegionNames } from "./regionTables";

const attempted = new Set<string>();

type Fetch = (address: string) => Promise<Response>;

/** Where a language's region-name file may be, in the order tried. */
export function regionNameAddresses(lang: string, location: Pick<Location, "origin" | "pathname">): string[] {
  const directory = location.pathname.slice(0, location.pathname.lastIndexOf("/") + 1);
  const file = `geo-region/${lang}.json`;
  return [`${location.origin}${directory}${file}`, file, `./${file}`];
}

/**
 * Merges a language's region-name file into the built-in names, at most once per page: a
 * language is marked as tried before the first request, so a missing file is not asked for
 * again until the page reloads.
 */
export async function loadRegionNames(lang: string, fetchFile: Fetch = (a) => fetch(a)): Promise<void> {
  if (!lang || lang === "en" || attempted.has(lang)) return;
  attempted.add(lang);
  for (const address of regionNameAddresses(lang, window.location)) {
    try {
      const response = await fetchFile(address);
      if (!response.ok) continue;
      mergeRegionNames(lang, await response.json());
      return;
    } catch {
      // The next address may still work (a relative form inside the desktop host's scheme).
    }
  }
}

/** Forgets which languages were tried; for tests, which need a fresh page each. */
export function resetRegionNameLoads(): void {
  attempted.clear();
}
