import { defineConfig } from "vitest/config";

// Browser tests: Node drives Debian's chromium through playwright-core against the built
// interface (web/dist) and, where a test needs one, the real reference gateway.
export default defineConfig({
  test: {
    environment: "node",
    include: ["e2e/**/*.e2e.ts"],
    testTimeout: 60_000,
    hookTimeout: 120_000,
    fileParallelism: false,
  },
});
