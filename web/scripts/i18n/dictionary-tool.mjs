// Translators' tool for the interface dictionaries (run from web/):
//   node scripts/i18n/dictionary-tool.mjs check [code...]       the contract and untranslated checks
//   node scripts/i18n/dictionary-tool.mjs merge <code> <file...> lays texts over a dictionary
//   node scripts/i18n/dictionary-tool.mjs sample <code>          the 30 texts a reviewer back-translates
// `merge` takes JSON files of key → text (parts of a translation), keeps the dictionary's own
// weekday and country tables, writes the texts in English key order and refuses unknown keys.
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { dictionaryProblems, reviewSample } from "./dictionaryCheck.mjs";
import { languageCodes } from "./output.mjs";

const webRoot = process.cwd();
const localeDir = join(webRoot, "src", "shared", "i18n", "locales");
const read = (file) => JSON.parse(readFileSync(file, "utf8"));
const english = read(join(localeDir, "en.json"));
const loadable = languageCodes(webRoot).filter((c) => c !== "en" && c !== "zh");

function check(codes) {
  let failed = 0;
  for (const code of codes.length ? codes : loadable) {
    const problems = dictionaryProblems(code, read(join(localeDir, `${code}.json`)), english);
    if (problems.length) failed++;
    console.log(`${code}: ${problems.length ? `${problems.length} problems` : "ok"}`);
    for (const p of problems.slice(0, 40)) console.log(`  ${p}`);
  }
  return failed === 0;
}

function merge(code, files) {
  if (!loadable.includes(code)) throw new Error(`${code} is not a loadable language`);
  const file = join(localeDir, `${code}.json`);
  const current = read(file);
  const texts = Object.assign({}, ...files.map(read));
  const unknown = Object.keys(texts).filter((key) => !(key in english) || key === "weekDays");
  if (unknown.length) throw new Error(`not English keys: ${unknown.join(", ")}`);
  const out = {};
  for (const table of ["weekDays", "countryNames"]) if (table in current) out[table] = current[table];
  for (const key of Object.keys(english)) {
    if (key === "weekDays" || key === "countryNames") continue;
    const text = texts[key] ?? current[key];
    if (text !== undefined) out[key] = text;
  }
  writeFileSync(file, JSON.stringify(out, null, 2) + "\n");
  console.log(`${code}: ${Object.keys(texts).length} texts merged`);
  return check([code]);
}

const [command, ...args] = process.argv.slice(2);
let ok = true;
if (command === "check") ok = check(args);
else if (command === "merge") ok = merge(args[0], args.slice(1));
else if (command === "sample") {
  const dictionary = read(join(localeDir, `${args[0]}.json`));
  for (const key of reviewSample(english, 30, args[0]))
    console.log(JSON.stringify({ key, text: dictionary[key] }));
} else {
  console.error("usage: dictionary-tool.mjs check [code...] | merge <code> <file...> | sample <code>");
  ok = false;
}
process.exitCode = ok ? 0 : 1;
