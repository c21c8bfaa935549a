// Finds the translation keys a source text looks up literally: t("key") or translate("key").
const LOOKUP = /(?<![\w.$])(?:t|translate)\(\s*(["'`])([A-Za-z0-9_]+)\1/g;

export function keysUsedIn(source: string): string[] {
  return [...source.matchAll(LOOKUP)].map((m) => m[2]);
}

const PLACEHOLDER = /\{([A-Za-z0-9_]+)\}/g;

export function placeholdersOf(text: string): string[] {
  return [...new Set([...text.matchAll(PLACEHOLDER)].map((m) => m[1]))].sort();
}
