/** Path of the full-country file on the China boundary service. */
export const CHINA_BOUNDARY_PATH = "/areas_v2/bound/100000_full.json";

const env = import.meta.env as Record<string, string | undefined>;

/**
 * The China boundary file's address: the configured service, else this interface's own copy,
 * which the data build writes in the service's format so the China map works offline.
 */
export function chinaBoundaryAddress(base = env.VITE_TESSAM_CHINA_BOUNDARY_URL): string {
  if (base && base.trim()) return `${base.trim().replace(/\/+$/, "")}${CHINA_BOUNDARY_PATH}`;
  return CHINA_BOUNDARY_PATH.slice(1);
}

/** Bases of the outline repository mirrors, comma-separated; none unless configured. */
export function outlineMirrors(setting = env.VITE_TESSAM_OUTLINE_MIRRORS): string[] {
  return (setting ?? "")
    .split(",")
    .map((s) => s.trim().replace(/\/+$/, ""))
    .filter(Boolean)
    .slice(0, 2);
}
