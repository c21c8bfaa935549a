import { describe, expect, it } from "vitest";
import { connectOrigins } from "../../scripts/build/connectOrigins.mjs";
import { chinaBoundaryAddress, outlineMirrors } from "../features/country-map/mapdata/config";
import { weatherServiceBase } from "../features/home/header/weather";
import { resolveBaseAddress } from "../shared/gateway/config";

// The host allows the interface exactly the origins its build declares; each must be one the
// interface really calls with the same settings, and none it calls may be missing.
describe("the origins a build declares", () => {
  it.each([
    ["defaults", {}],
    [
      "every service configured",
      {
        VITE_TESSAM_GATEWAY_URL: "https://gw.example.com/api/",
        VITE_TESSAM_WEATHER_URL: "https://weather.example.org:8443",
        VITE_TESSAM_CHINA_BOUNDARY_URL: "https://geo.example.cn/",
        VITE_TESSAM_OUTLINE_MIRRORS:
          "https://m1.example.net/outlines, https://m2.example.net ,https://m3.example.net",
      },
    ],
    [
      "blank settings",
      { VITE_TESSAM_GATEWAY_URL: "  ", VITE_TESSAM_WEATHER_URL: "", VITE_TESSAM_OUTLINE_MIRRORS: " , " },
    ],
  ])("%s: the same origins the interface calls", (_, env: Record<string, string>) => {
    const called = [
      resolveBaseAddress({
        global: () => undefined,
        env: () => undefined,
        buildDefault: () => env.VITE_TESSAM_GATEWAY_URL,
      }),
      weatherServiceBase(env.VITE_TESSAM_WEATHER_URL ?? ""),
      chinaBoundaryAddress(env.VITE_TESSAM_CHINA_BOUNDARY_URL ?? ""),
      ...outlineMirrors(env.VITE_TESSAM_OUTLINE_MIRRORS ?? ""),
    ]
      .filter((address) => /^https?:\/\//.test(address)) // a relative address is the app's own
      .map((address) => new URL(address).origin);
    expect(connectOrigins(env).sort()).toEqual([...new Set(called)].sort());
  });

  it("drops what is no http or https origin", () => {
    expect(
      connectOrigins({
        VITE_TESSAM_CHINA_BOUNDARY_URL: "ftp://x.example",
        VITE_TESSAM_OUTLINE_MIRRORS: "not an address",
      }),
    ).toEqual(["http://127.0.0.1:8787", "https://api.open-meteo.com"]);
  });
});
