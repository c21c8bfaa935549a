import { describe, expect, it } from "vitest";
import type { UpdateProgressEvent } from "../platform/bridge";
import { readVersionFile, type UpdateInfo } from "./channel";
import { resolveUpdateBase, shownSource, versionFileAddress, DEFAULT_UPDATE_URL } from "./config";
import { applyProgress, NO_PROGRESS, percentOf } from "./progress";
import { SNOOZE_MS, snoozeHolds } from "./snooze";
import {
  bannerContent,
  INITIAL_UPDATE_STATE,
  panelActions,
  panelBody,
  updateReducer,
  type UpdateAction,
  type UpdatePhase,
  type UpdateState,
} from "./state";
import { compareVersions } from "./version";

describe("compareVersions", () => {
  it.each([
    ["0.1.1", "0.1.1", 0],
    ["0.1.10", "0.1.9", 1],
    ["0.1.9", "0.1.10", -1],
    ["0.2", "0.2.0", 0],
    ["1.0", "0.9.9", 1],
    ["1.2.3.9", "1.2.3.1", 0],
    ["1.2.3.9", "1.2.3", 0],
    ["1.x.0", "1.0.0", 0],
    ["1.2.beta", "1.2.0", 0],
    ["1.2.3-rc1", "1.2.3", -1],
    ["", "0.0.0", 0],
    ["2.0.0", "10.0.0", -1],
  ])("%s against %s gives %i", (a, b, want) => {
    expect(compareVersions(a, b)).toBe(want);
  });
});

describe("snooze", () => {
  const now = 1_800_000_000_000;
  const hours = (h: number) => String(now - h * 3_600_000);
  it.each([
    ["nothing stored", null, false],
    ["pressed 11 hours ago", hours(11), true],
    ["pressed just under 12 hours ago", String(now - SNOOZE_MS + 1), true],
    ["pressed 12 hours ago", hours(12), false],
    ["pressed a day ago", hours(24), false],
    ["unreadable text", "soon", false],
    ["a time ahead of the clock", String(now + 60_000), false],
  ])("%s", (_name, stored, want) => {
    expect(snoozeHolds(stored, now)).toBe(want);
  });
});

describe("download progress", () => {
  const run = (events: UpdateProgressEvent[]) => {
    const seen: number[] = [];
    events.reduce((p, e) => {
      const next = applyProgress(p, e);
      seen.push(next.percent);
      return next;
    }, NO_PROGRESS);
    return seen;
  };

  it("follows the announced length, rounded and never past 100", () => {
    expect(
      run([
        { event: "Started", contentLength: 1000 },
        { event: "Progress", chunkLength: 333 },
        { event: "Progress", chunkLength: 334 },
        { event: "Progress", chunkLength: 500 },
        { event: "Finished" },
      ]),
    ).toEqual([0, 33, 67, 100, 100]);
  });

  it("stays at 0 without a length until the download finishes", () => {
    expect(
      run([
        { event: "Started", contentLength: 0 },
        { event: "Progress", chunkLength: 4096 },
        { event: "Progress", chunkLength: 4096 },
        { event: "Finished" },
      ]),
    ).toEqual([0, 0, 0, 100]);
  });

  it.each([
    [0, 0, 0],
    [5, 0, 0],
    [1, 3, 33],
    [2, 3, 67],
    [10, 3, 100],
  ])("%i of %i is %i %%", (done, total, want) => {
    expect(percentOf(done, total)).toBe(want);
  });
});

describe("the version file and the update address", () => {
  it.each([
    [
      "the windows entry",
      { platforms: { windows: { version: "0.2.0", notes: "Faster" } } },
      { version: "0.2.0", notes: "Faster" },
    ],
    ["no notes", { platforms: { windows: { version: "0.2.0" } } }, { version: "0.2.0", notes: "" }],
    ["another platform only", { platforms: { linux: { version: "0.2.0" } } }, null],
    ["a version that is no text", { platforms: { windows: { version: 2 } } }, null],
    ["no platforms", { version: "0.2.0" }, null],
    ["not an object", "0.2.0", null],
    ["null", null, null],
  ])("%s", (_name, body, want) => {
    expect(readVersionFile(body)).toEqual(want);
  });

  it("takes the page global before the build setting, and drops trailing slashes", () => {
    expect(resolveUpdateBase("http://127.0.0.1:9/tessam/cn/", "https://b/tessam/cn")).toBe(
      "http://127.0.0.1:9/tessam/cn",
    );
    expect(resolveUpdateBase(undefined, " https://b/tessam/cn ")).toBe("https://b/tessam/cn");
    expect(resolveUpdateBase(" ", "")).toBe(DEFAULT_UPDATE_URL);
    expect(versionFileAddress("https://b/tessam/cn", 1234.7)).toBe("https://b/tessam/cn/version.json?t=1234");
    expect(shownSource("https://b/tessam/cn")).toBe("b/tessam/cn");
    expect(shownSource("http://b/tessam/cn")).toBe("http://b/tessam/cn");
  });
});

const INFO: UpdateInfo = { current: "0.1.1", latest: "0.2.0", notes: "Fixes", installable: true };
const state = (over: Partial<UpdateState>): UpdateState => ({
  ...INITIAL_UPDATE_STATE,
  current: "0.1.1",
  ...over,
});

describe("updateReducer", () => {
  const cases: {
    name: string;
    from: Partial<UpdateState>;
    action: UpdateAction;
    want: Partial<UpdateState>;
  }[] = [
    {
      name: "a shown check clears the last error",
      from: { phase: "error", error: "boom" },
      action: { type: "checkStarted", silent: false },
      want: { phase: "checking", error: "" },
    },
    {
      name: "a silent check shows nothing while it runs",
      from: { phase: "idle" },
      action: { type: "checkStarted", silent: true },
      want: { phase: "idle" },
    },
    {
      name: "a found update",
      from: {},
      action: { type: "checked", info: INFO, silent: true },
      want: { phase: "available", info: INFO },
    },
    {
      name: "nothing new, silently",
      from: {},
      action: { type: "checked", info: null, silent: true },
      want: { phase: "idle" },
    },
    {
      name: "nothing new, asked",
      from: { phase: "checking" },
      action: { type: "checked", info: null, silent: false },
      want: { phase: "latest" },
    },
    {
      name: "a silent failure leaves no trace on screen",
      from: {},
      action: { type: "checkFailed", message: "offline", silent: true },
      want: { phase: "idle", error: "offline" },
    },
    {
      name: "an asked-for failure shows",
      from: { phase: "checking" },
      action: { type: "checkFailed", message: "offline", silent: false },
      want: { phase: "error", error: "offline" },
    },
    {
      name: "an install starts from 0 and clears the error",
      from: { phase: "error", error: "boom", percent: 80, info: INFO },
      action: { type: "installStarted" },
      want: { phase: "downloading", error: "", percent: 0, info: INFO },
    },
    {
      name: "progress",
      from: { phase: "downloading" },
      action: { type: "percent", percent: 42 },
      want: { phase: "downloading", percent: 42 },
    },
    {
      name: "an install failure",
      from: { phase: "downloading" },
      action: { type: "installFailed", message: "bad signature" },
      want: { phase: "error", error: "bad signature" },
    },
  ];
  it.each(cases)("$name", ({ from, action, want }) => {
    expect(updateReducer(state(from), action)).toMatchObject(want);
  });
});

describe("what the banner shows", () => {
  const cases: { phase: UpdatePhase; over?: Partial<UpdateState>; want: ReturnType<typeof bannerContent> }[] =
    [
      { phase: "idle", want: null },
      { phase: "checking", want: null },
      {
        phase: "available",
        over: { info: INFO },
        want: {
          icon: "update",
          title: { key: "update_available", params: { version: "0.2.0" } },
          desc: { key: "update_available_desc", params: { current: "0.1.1", latest: "0.2.0" } },
          progress: null,
          install: "update_now",
          later: true,
        },
      },
      {
        phase: "downloading",
        over: { percent: 37 },
        want: {
          icon: "update",
          title: { key: "update_downloading", params: { percent: 37 } },
          desc: null,
          progress: 37,
          install: null,
          later: false,
        },
      },
      {
        phase: "installing",
        want: {
          icon: "update",
          title: { key: "update_installing" },
          desc: null,
          progress: null,
          install: null,
          later: false,
        },
      },
      {
        phase: "done",
        want: {
          icon: "update",
          title: { key: "update_installed_hint" },
          desc: null,
          progress: null,
          install: null,
          later: true,
        },
      },
      {
        phase: "latest",
        want: {
          icon: "update",
          title: { key: "update_failed", params: { error: "unknown" } },
          desc: null,
          progress: null,
          install: null,
          later: true,
        },
      },
      {
        phase: "error",
        over: { error: "bad signature" },
        want: {
          icon: "alert",
          title: { key: "update_failed", params: { error: "bad signature" } },
          desc: null,
          progress: null,
          install: "update_retry",
          later: true,
        },
      },
      {
        phase: "error",
        want: {
          icon: "alert",
          title: { key: "update_failed", params: { error: "unknown" } },
          desc: null,
          progress: null,
          install: "update_retry",
          later: true,
        },
      },
    ];
  it.each(cases)("in phase $phase", ({ phase, over, want }) => {
    expect(bannerContent(state({ phase, ...over }))).toEqual(want);
  });
});

describe("what the panel shows", () => {
  const cases: {
    phase: UpdatePhase;
    host: boolean;
    over?: Partial<UpdateState>;
    want: ReturnType<typeof panelBody>;
  }[] = [
    { phase: "idle", host: true, want: null },
    {
      phase: "idle",
      host: false,
      want: { icon: null, lines: [{ key: "update_unavailable" }], notes: null, progress: null },
    },
    {
      phase: "checking",
      host: true,
      want: { icon: "spinner", lines: [{ key: "update_checking" }], notes: null, progress: null },
    },
    {
      phase: "latest",
      host: true,
      want: { icon: "check", lines: [{ key: "update_current" }], notes: null, progress: null },
    },
    {
      phase: "available",
      host: true,
      over: { info: { ...INFO, notes: "" } },
      want: {
        icon: null,
        lines: [
          { key: "update_available", params: { version: "0.2.0" } },
          { key: "update_available_desc", params: { current: "0.1.1", latest: "0.2.0" } },
        ],
        notes: "",
        progress: null,
      },
    },
    {
      phase: "downloading",
      host: true,
      over: { percent: 5 },
      want: {
        icon: null,
        lines: [{ key: "update_downloading", params: { percent: 5 } }],
        notes: null,
        progress: 5,
      },
    },
    {
      phase: "installing",
      host: true,
      want: { icon: null, lines: [{ key: "update_installing" }], notes: null, progress: null },
    },
    {
      phase: "done",
      host: true,
      want: { icon: "check", lines: [{ key: "update_installed_hint" }], notes: null, progress: null },
    },
    {
      phase: "error",
      host: true,
      want: {
        icon: "alert",
        lines: [{ key: "update_failed", params: { error: "unknown" } }],
        notes: null,
        progress: null,
      },
    },
  ];
  it.each(cases)("in phase $phase (inside the host: $host)", ({ phase, host, over, want }) => {
    expect(panelBody(state({ phase, ...over }), host)).toEqual(want);
  });

  it.each<[UpdatePhase, string, boolean, boolean]>([
    ["idle", "update_now", false, true],
    ["checking", "update_now", false, false],
    ["latest", "update_now", false, true],
    ["available", "update_now", true, true],
    ["downloading", "update_now", false, false],
    ["installing", "update_now", false, false],
    ["done", "update_now", false, true],
    ["error", "update_retry", true, true],
  ])("buttons in phase %s", (phase, label, install, check) => {
    expect(panelActions(state({ phase }))).toEqual({
      install: { label, enabled: install },
      check: { enabled: check },
    });
  });
});
