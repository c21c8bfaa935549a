import { beforeEach, describe, expect, it } from "vitest";
import { loadRegionNames, regionNameAddresses, resetRegionNameLoads } from "./loadRegionNames";
import { regionDisplayName } from "./regionDisplayName";

function fakeServer(files: Record<string, unknown>) {
  const asked: string[] = [];
  const fetchFile = async (address: string) => {
    asked.push(address);
    if (address in files) {
      const body = files[address];
      if (body instanceof Error) throw body;
      return new Response(typeof body === "string" ? body : JSON.stringify(body), { status: 200 });
    }
    return new Response("missing", { status: 404 });
  };
  return { asked, fetchFile };
}

describe("loading region names", () => {
  beforeEach(() => resetRegionNameLoads());

  it("tries the page directory, then the two relative forms", () => {
    expect(regionNameAddresses("de", { origin: "https://app.test", pathname: "/shell/index.html" })).toEqual([
      "https://app.test/shell/geo-region/de.json",
      "geo-region/de.json",
      "./geo-region/de.json",
    ]);
  });

  it("moves past a failing status, a thrown request and bad JSON, and merges the first good file", async () => {
    const [first, second, third] = regionNameAddresses("de", window.location);
    const server = fakeServer({ [second]: new Error("offline"), [third]: { RU: { Pskov: "Pskow" } } });
    await loadRegionNames("de", server.fetchFile);
    expect(server.asked).toEqual([first, second, third]);
    expect(regionDisplayName("Pskov", "de", "RU")).toBe("Pskow");

    const [nlFirst, nlSecond] = regionNameAddresses("nl", window.location);
    const broken = fakeServer({ [nlFirst]: "{not json", [nlSecond]: { RU: { Moskva: "Moskou" } } });
    await loadRegionNames("nl", broken.fetchFile);
    expect(broken.asked).toEqual([nlFirst, nlSecond]);
    expect(regionDisplayName("Moskva", "nl", "RU")).toBe("Moskou");
  });

  it("asks once per language and page, never for English or an empty code", async () => {
    const server = fakeServer({});
    await loadRegionNames("it", server.fetchFile);
    await loadRegionNames("it", server.fetchFile);
    await loadRegionNames("en", server.fetchFile);
    await loadRegionNames("", server.fetchFile);
    expect(server.asked).toHaveLength(3);
    expect(server.asked.every((a) => a.endsWith("geo-region/it.json"))).toBe(true);
  });
});
