// The page's half of the names it shares with the desktop host. The host's suite checks its own
// half against the same file, so a name changed on one side only fails one of the two suites.
import { readdirSync, readFileSync } from "node:fs";
import { join, relative, resolve } from "node:path";
import ts from "typescript";
import { describe, expect, it } from "vitest";
import { ENTRY_VIEWS, STARTUP_VIEWS, VIEW_IDS } from "../views";

interface HostContract {
  commands: string[];
  events: string[];
  controlViews: string[];
  viewIds: string[];
  startupViews: string[];
}

// Vitest runs from the web folder.
const webRoot = process.cwd();
const srcRoot = join(webRoot, "src");
const bridgePath = join(srcRoot, "shared", "platform", "bridge.ts");
const contract = JSON.parse(
  readFileSync(resolve(webRoot, "..", "contract", "host_page.json"), "utf8"),
) as HostContract;

// Members of the injected bridge other than its two channels stand for one native command each.
// The call channel, the window operations and the event channel; no one command stands behind them.
const BRIDGE_CHANNELS = ["invoke", "window", "listen"];
const BRIDGE_METHOD_COMMANDS: Readonly<Record<string, string>> = { openAddress: "open_address" };

function parse(path: string, text: string): ts.SourceFile {
  const kind = path.endsWith(".tsx") ? ts.ScriptKind.TSX : ts.ScriptKind.TS;
  return ts.createSourceFile(path, text, ts.ScriptTarget.Latest, true, kind);
}

function calleeName(callee: ts.Expression): string | undefined {
  if (ts.isIdentifier(callee)) return callee.text;
  if (ts.isPropertyAccessExpression(callee)) return callee.name.text;
  return undefined;
}

interface InvokeScan {
  /** Command names passed as literals to invokeHost(…) or to an `invoke` method. */
  named: string[];
  /** Where a command is passed as anything but a literal, which the scan cannot check. */
  unnamed: string[];
}

/** The native commands a source asks for, read from its syntax tree so comments and strings do not count. */
function scanInvokes(path: string, text: string): InvokeScan {
  const source = parse(path, text);
  const out: InvokeScan = { named: [], unnamed: [] };
  const visit = (node: ts.Node): void => {
    if (ts.isCallExpression(node) && ["invokeHost", "invoke"].includes(calleeName(node.expression) ?? "")) {
      const command = node.arguments[0];
      if (command && ts.isStringLiteralLike(command)) out.named.push(command.text);
      else out.unnamed.push(`${path}:${source.getLineAndCharacterOfPosition(node.getStart()).line + 1}`);
    }
    ts.forEachChild(node, visit);
  };
  visit(source);
  return out;
}

function interfaceMembers(path: string, name: string): string[] {
  const source = parse(path, readFileSync(path, "utf8"));
  const declaration = source.statements.find(
    (s): s is ts.InterfaceDeclaration => ts.isInterfaceDeclaration(s) && s.name.text === name,
  );
  if (!declaration) throw new Error(`${name} is not declared in ${path}`);
  return declaration.members.flatMap((m) => (m.name && ts.isIdentifier(m.name) ? [m.name.text] : []));
}

function pageSources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === "generated" ? [] : pageSources(path);
    return /\.tsx?$/.test(entry.name) && !/\.(test|d)\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

const sources = pageSources(srcRoot).map((path) => ({
  file: relative(srcRoot, path),
  text: readFileSync(path, "utf8"),
}));

describe("the command scan", () => {
  it.each([
    [`await invokeHost("read_geojson", { iso2 });`, ["read_geojson"], 0],
    [`deps.invoke('debug_log', {}).catch(() => {});`, ["debug_log"], 0],
    ["invokeHost(`get_control_token`)", ["get_control_token"], 0],
    [`bridge?.invoke?.("open_address", { url })`, ["open_address"], 0],
    // Not commands: comments, strings, other functions whose names merely contain the word.
    [
      `// invokeHost("in_a_comment")\nconst s = 'invokeHost("in_a_string")'; invoker("x"); o.invokeLater("y");`,
      [],
      0,
    ],
    // A command that is not a literal is seen, so it can be refused.
    [`invokeHost(name, {}); bridge.invoke(cmd, args);`, [], 2],
  ])("%s", (text, named, unnamed) => {
    const scan = scanInvokes("sample.ts", text);
    expect(scan.named).toEqual(named);
    expect(scan.unnamed).toHaveLength(unnamed);
  });
});

describe("the host contract, page side", () => {
  const scans = sources.map(({ file, text }) => ({ file, ...scanInvokes(file, text) }));
  const invoked = [...new Set(scans.flatMap((s) => s.named))].sort();
  const commands = new Set(contract.commands);

  it("offers every command the page invokes by name", () => {
    // A scan that finds nothing has lost its way, and would pass whatever the page does.
    expect(invoked.length).toBeGreaterThan(0);
    expect(invoked.filter((c) => !commands.has(c))).toEqual([]);
  });

  it("is invoked with literal command names everywhere but the bridge's own forwarder", () => {
    const bridgeFile = relative(srcRoot, bridgePath);
    const unchecked = scans.flatMap((s) => s.unnamed).filter((where) => !where.startsWith(`${bridgeFile}:`));
    expect(unchecked).toEqual([]);
  });

  it("is reached only through the bridge module", () => {
    const reaching = sources.filter(({ text }) => text.includes("__TESSAM_HOST__")).map(({ file }) => file);
    expect(reaching).toEqual([relative(srcRoot, bridgePath)]);
  });

  it("offers every window operation the title bar can call through hostWindow()", () => {
    // The title bar names its operations as keys of HostWindow, so the interface is their full list.
    const operations = interfaceMembers(bridgePath, "HostWindow");
    expect(operations.length).toBeGreaterThan(0);
    expect(operations.map((op) => `window.${op}`).filter((c) => !commands.has(c))).toEqual([]);
  });

  it("offers the command behind each of the bridge's own methods", () => {
    const methods = interfaceMembers(bridgePath, "HostBridge").filter((m) => !BRIDGE_CHANNELS.includes(m));
    expect(methods.filter((m) => !(m in BRIDGE_METHOD_COMMANDS))).toEqual([]);
    expect(methods.map((m) => BRIDGE_METHOD_COMMANDS[m]).filter((c) => !commands.has(c))).toEqual([]);
  });

  it("subscribes only to events the host may send", () => {
    const subscribed = sources.flatMap(({ text }) =>
      [...text.matchAll(/onHostEvent\(\s*["'`]([^"'`]+)["'`]/g)].map((m) => m[1]),
    );
    const events = new Set<string>(contract.events);
    expect(subscribed.filter((name) => !events.has(name))).toEqual([]);
  });

  it.each([
    ["VIEW_IDS", VIEW_IDS, contract.viewIds],
    ["ENTRY_VIEWS", ENTRY_VIEWS, contract.viewIds],
    ["STARTUP_VIEWS", STARTUP_VIEWS, contract.startupViews],
  ])("lists %s exactly as the host does, in order", (_name, page, host) => {
    expect([...page]).toEqual(host);
  });

  it("keeps home out of the control views", () => {
    // The control server answers "home" only while no local program has set a view since the host
    // started; the start-up read takes that answer as "nothing set", so home cannot be a settable view.
    expect(contract.controlViews.length).toBeGreaterThan(0);
    expect(contract.controlViews).not.toContain("home");
  });
});
