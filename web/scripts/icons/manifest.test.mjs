// The installed application's name, language, orientation and icon purposes come from the web
// manifest the icon script writes; a browser reads nothing else for them.
import { existsSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import { describe, expect, it } from "vitest";

const publicDir = resolve(import.meta.dirname, "../../public");
const manifest = JSON.parse(readFileSync(resolve(publicDir, "site.webmanifest"), "utf8"));

describe("site.webmanifest", () => {
  it("names the application in Chinese, landscape, on the night background", () => {
    expect(manifest).toMatchObject({
      name: "Tessam — 数字员工中心",
      short_name: "Tessam",
      lang: "zh-CN",
      display: "standalone",
      orientation: "landscape-primary",
      background_color: "#04060c",
      theme_color: "#04060c",
    });
  });

  it("lists both icons with their purposes, each a file that is shipped", () => {
    expect(manifest.icons).toEqual([
      { src: "./icon-192.png", sizes: "192x192", type: "image/png", purpose: "any" },
      { src: "./icon-512.png", sizes: "512x512", type: "image/png", purpose: "any maskable" },
    ]);
    for (const icon of manifest.icons) expect(existsSync(resolve(publicDir, icon.src))).toBe(true);
  });
});
