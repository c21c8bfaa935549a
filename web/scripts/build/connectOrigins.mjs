// The origins the built interface connects to besides its own files and the control server:
// the gateway, the forecast service, and the China boundary service and outline mirrors when the
// build names them. The build writes them to connect-origins.json; the desktop host allows
// exactly these in its content policy instead of any https address.
export const DEFAULT_GATEWAY_URL = "http://127.0.0.1:8787";
export const DEFAULT_WEATHER_URL = "https://api.open-meteo.com";

function originOf(address) {
  try {
    const url = new URL(address);
    return url.protocol === "https:" || url.protocol === "http:" ? url.origin : null;
  } catch {
    return null; // a relative or malformed setting names no other origin
  }
}

const text = (value) => (typeof value === "string" ? value.trim() : "");

/** `env` holds the build's VITE_TESSAM_* settings. */
export function connectOrigins(env) {
  const mirrors = text(env.VITE_TESSAM_OUTLINE_MIRRORS)
    .split(",")
    .map((s) => s.trim())
    .filter(Boolean)
    .slice(0, 2);
  const addresses = [
    text(env.VITE_TESSAM_GATEWAY_URL) || DEFAULT_GATEWAY_URL,
    text(env.VITE_TESSAM_WEATHER_URL) || DEFAULT_WEATHER_URL,
    text(env.VITE_TESSAM_CHINA_BOUNDARY_URL),
    ...mirrors,
  ];
  return [...new Set(addresses.filter(Boolean).map(originOf).filter(Boolean))];
}

/** Vite plugin: writes connect-origins.json beside index.html. */
export function connectOriginsPlugin(env) {
  return {
    name: "tessam-connect-origins",
    apply: "build",
    generateBundle() {
      this.emitFile({
        type: "asset",
        fileName: "connect-origins.json",
        source: JSON.stringify(connectOrigins(env)) + "\n",
      });
    },
  };
}
