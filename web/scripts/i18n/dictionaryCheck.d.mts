export const SAME_AS_ENGLISH: Set<string>;
export const MAX_SAME_AS_ENGLISH: number;
export const MAX_LATIN_SHARE: number;
export function ownScriptOf(code: string): string | undefined;
export function placeholdersOf(text: string): string[];
export function dictionaryProblems(
  code: string,
  dictionary: Record<string, unknown>,
  english: Record<string, unknown>,
): string[];
export function reviewSample(english: Record<string, unknown>, size?: number, code?: string): string[];
