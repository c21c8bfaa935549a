import { loadEnv } from "vite";
import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { connectOriginsPlugin } from "./scripts/build/connectOrigins.mjs";

// Relative base: the desktop host serves the build from its own scheme, where absolute
// paths would still work, but "./assets/" keeps the same build usable from any folder.
export default defineConfig(({ mode }) => ({
  base: "./",
  plugins: [react(), connectOriginsPlugin(loadEnv(mode, process.cwd(), "VITE_"))],
  build: {
    outDir: "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    chunkSizeWarningLimit: 2048,
  },
  server: { port: 5173, strictPort: true },
  preview: { port: 4173, strictPort: true },
  test: {
    environment: "jsdom",
    include: ["src/**/*.test.{ts,tsx}", "scripts/**/*.test.{ts,mjs}"],
    setupFiles: ["./src/test/setup.ts"],
    restoreMocks: true,
  },
}));
