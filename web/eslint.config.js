import { readdirSync } from "node:fs";
import { join } from "node:path";
import js from "@eslint/js";
import globals from "globals";
import { createNodeResolver, importX } from "eslint-plugin-import-x";
import reactHooks from "eslint-plugin-react-hooks";
import tseslint from "typescript-eslint";

const here = import.meta.dirname;

// Every folder under src/features is a feature; one added later is fenced in without touching this file.
const features = readdirSync(join(here, "src/features"), { withFileTypes: true })
  .filter((entry) => entry.isDirectory())
  .map((entry) => entry.name);

// The layers: app/ -> features/ -> shared/, never the other way, and no feature reaches into another.
// Test files obey the same fences; the helpers a test may use sit in its own folder, inside them.
const layerZones = [
  {
    target: "src/shared",
    from: ["src/features", "src/app"],
    message: "Layering: shared/ is the bottom layer and never imports features/ or app/.",
  },
  {
    target: "src/features",
    from: "src/app",
    message:
      "Layering: features/ never import app/; app/ hands a feature what it needs through shared/ types.",
  },
  ...features.map((feature) => ({
    target: `src/features/${feature}`,
    from: "src/features",
    except: [`./${feature}`],
    message: `Layering: features/${feature} may not import another feature; move what both need to shared/, or let app/ join them.`,
  })),
  {
    target: "src/test",
    from: ["src/features", "src/app"],
    message:
      "Layering: the test setup is used by shared/ and features/, so it imports neither features/ nor app/.",
  },
  {
    target: "src/main.tsx",
    from: ["src/features", "src/shared", "src/generated", "src/test"],
    message: "Layering: main.tsx starts the app and imports app/ only.",
  },
];

export default tseslint.config(
  { ignores: ["dist", "public", "node_modules", "src/generated"] },
  {
    extends: [js.configs.recommended, ...tseslint.configs.recommended],
    files: ["**/*.{ts,tsx}"],
    languageOptions: { ecmaVersion: 2022, globals: { ...globals.browser, ...globals.node } },
    plugins: { "react-hooks": reactHooks },
    rules: {
      ...reactHooks.configs.recommended.rules,
      "@typescript-eslint/no-unused-vars": ["error", { argsIgnorePattern: "^_", varsIgnorePattern: "^_" }],
    },
  },
  {
    files: ["src/**/*.{ts,tsx}"],
    plugins: { "import-x": importX },
    settings: {
      // Without these the cycle check reads only .js files and finds no circle through TypeScript.
      "import-x/extensions": [".ts", ".tsx", ".js"],
      "import-x/parsers": { "@typescript-eslint/parser": [".ts", ".tsx"] },
      "import-x/resolver-next": [createNodeResolver({ extensions: [".ts", ".tsx", ".js", ".json"] })],
    },
    rules: {
      "import-x/no-restricted-paths": ["error", { basePath: here, zones: layerZones }],
      // Type-only edges count: a circle through types still ties the two folders together.
      "import-x/no-cycle": ["error", { includeTypes: true }],
      // The two rules above skip what they cannot resolve, so nothing may go unresolved.
      "import-x/no-unresolved": ["error", { ignore: ["\\?(url|raw|worker)$"] }],
    },
  },
);
