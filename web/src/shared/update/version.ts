// Release versions are dot-separated numbers. Only the first three pieces count, and a piece that
// is not a number reads as 0, so a build tag or a stray suffix never makes a release look newer.

function pieces(version: string): number[] {
  return version
    .split(".")
    .slice(0, 3)
    .map((piece) => {
      const n = /^\s*\d+\s*$/.test(piece) ? Number.parseInt(piece, 10) : 0;
      return Number.isSafeInteger(n) ? n : 0;
    });
}

/** Negative when `a` is older than `b`, positive when newer, 0 when they name the same release. */
export function compareVersions(a: string, b: string): number {
  const left = pieces(a);
  const right = pieces(b);
  for (let i = 0; i < 3; i += 1) {
    const diff = (left[i] ?? 0) - (right[i] ?? 0);
    if (diff !== 0) return Math.sign(diff);
  }
  return 0;
}

export function isNewerVersion(candidate: string, current: string): boolean {
  return compareVersions(candidate, current) > 0;
}
