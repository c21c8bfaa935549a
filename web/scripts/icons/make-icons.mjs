// Draws the product's small images into web/public: the mark as SVG, its PNG and ICO renderings
// (ImageMagick), the QR code of the public web address for the small-screen notice, the globe
// hotspot sprite and the link-preview image. Run by hand when the mark changes:
//   node scripts/icons/make-icons.mjs   (needs ImageMagick's `convert`)
import { execFileSync } from "node:child_process";
import { writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import QRCode from "qrcode";

const publicDir = resolve(import.meta.dirname, "..", "..", "public");
const out = (name) => join(publicDir, name);
const GOLD = "#d4af37";
const NIGHT = "#04060c";

// Gold strokes: a "T" standing in a globe's rim that opens at the top.
const markPath = "M21 12.5 A22 22 0 1 0 43 12.5 M20 22 H44 M32 22 V48";
const logo = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">
  <path d="${markPath}" fill="none" stroke="${GOLD}" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round"/>
</svg>
`;
writeFileSync(out("logo.svg"), logo);

const tile = (
  size,
) => `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="${size}" height="${size}">
  <rect width="64" height="64" rx="14" fill="${NIGHT}"/>
  <path d="${markPath}" fill="none" stroke="${GOLD}" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round"/>
</svg>`;

function render(svg, file, size) {
  execFileSync(
    "convert",
    ["-background", "none", "-density", "384", "svg:-", "-resize", `${size}x${size}`, `png32:${file}`],
    {
      input: svg,
    },
  );
}

for (const [name, size] of [
  ["favicon.png", 32],
  ["apple-touch-icon.png", 180],
  ["icon-192.png", 192],
  ["icon-512.png", 512],
]) {
  render(tile(size), out(name), size);
}
execFileSync("convert", [out("favicon.png"), "-define", "icon:auto-resize=32,16", out("favicon.ico")]);

// A soft gold dot with a halo, drawn at the globe's hotspots.
const hotspot = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">
  <defs><radialGradient id="g"><stop offset="0" stop-color="#fff4c2"/><stop offset="0.35" stop-color="${GOLD}"/>
  <stop offset="1" stop-color="${GOLD}" stop-opacity="0"/></radialGradient></defs>
  <circle cx="32" cy="32" r="30" fill="url(#g)"/>
</svg>`;
render(hotspot, out("hotspot.png"), 64);

const og = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1200 630" width="1200" height="630">
  <rect width="1200" height="630" fill="${NIGHT}"/>
  <circle cx="600" cy="315" r="230" fill="none" stroke="#2a2614" stroke-width="2"/>
  <g transform="translate(536 150) scale(2)"><path d="${markPath}" fill="none" stroke="${GOLD}" stroke-width="4.5" stroke-linecap="round" stroke-linejoin="round"/></g>
  <text x="600" y="400" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="64" font-weight="600" fill="${GOLD}">Tessam</text>
  <text x="600" y="450" text-anchor="middle" font-family="DejaVu Sans, sans-serif" font-size="22" fill="#8a8f9c">GLOBAL TRADE NETWORK</text>
</svg>`;
execFileSync("convert", ["-density", "96", "svg:-", `png24:${out("og-image.png")}`], { input: og });

// The address a phone user can keep for later; the same build setting the interface reads.
const webAddress = (process.env.VITE_TESSAM_PUBLIC_WEB_URL ?? "").trim() || "http://localhost:8787";
writeFileSync(
  out("qr-web.svg"),
  await QRCode.toString(webAddress, {
    type: "svg",
    margin: 1,
    color: { dark: "#04060cff", light: "#ffffffff" },
  }),
);

writeFileSync(
  out("site.webmanifest"),
  `${JSON.stringify(
    {
      name: "Tessam — 数字员工中心",
      short_name: "Tessam",
      lang: "zh-CN",
      start_url: "./",
      display: "standalone",
      orientation: "landscape-primary",
      background_color: NIGHT,
      theme_color: NIGHT,
      icons: [
        { src: "./icon-192.png", sizes: "192x192", type: "image/png", purpose: "any" },
        { src: "./icon-512.png", sizes: "512x512", type: "image/png", purpose: "any maskable" },
      ],
    },
    null,
    2,
  )}\n`,
);
console.log(`icons written to ${publicDir}`);
