import { describe, expect, it } from "vitest";
import {
  clickCountryCommands,
  setViewCommands,
  shortcutCommands,
  startupCountryCommands,
  startupViewCommands,
  windowMessageCommands,
  type FrameCommand,
  type ShortcutKey,
} from "./commands";

describe("__TESSAM_SET_VIEW__", () => {
  const cases: { args: [unknown, unknown?]; want: FrameCommand[] }[] = [
    { args: ["purchase"], want: [{ type: "view", view: "purchase" }] },
    { args: ["workbench"], want: [{ type: "view", view: "workbench" }] },
    { args: ["globe"], want: [] },
    { args: ["Settings"], want: [] },
    { args: [undefined], want: [] },
    { args: ["nope", "seller"], want: [{ type: "role", role: "seller" }] },
    {
      args: ["store", "seller"],
      want: [
        { type: "view", view: "store" },
        { type: "role", role: "seller" },
      ],
    },
    { args: ["home", "admin"], want: [{ type: "view", view: "home" }] },
  ];
  it.each(cases)("$args", ({ args, want }) => {
    expect(setViewCommands(...args)).toEqual(want);
  });
});

describe("__TESSAM_CLICK_COUNTRY__", () => {
  const cases: { args: [unknown, unknown]; want: FrameCommand[] }[] = [
    {
      args: ["Germany", "DE"],
      want: [
        { type: "country", country: { name: "Germany", iso2: "DE" } },
        { type: "view", view: "country-map" },
      ],
    },
    {
      args: ["Atlantis", ""],
      want: [
        { type: "country", country: { name: "Atlantis", iso2: "" } },
        { type: "view", view: "country-map" },
      ],
    },
    { args: ["", ""], want: [{ type: "view", view: "home" }] },
    { args: [undefined, "DE"], want: [{ type: "view", view: "home" }] },
  ];
  it.each(cases)("$args", ({ args, want }) => {
    expect(clickCountryCommands(...args)).toEqual(want);
  });
});

describe("window messages", () => {
  const cases: { name: string; data: unknown; want: FrameCommand[] }[] = [
    {
      name: "set view",
      data: { type: "TESSAM_SET_VIEW", view: "settings" },
      want: [{ type: "view", view: "settings" }],
    },
    {
      name: "set view with role",
      data: { type: "TESSAM_SET_VIEW", view: "store", role: "seller" },
      want: [
        { type: "view", view: "store" },
        { type: "role", role: "seller" },
      ],
    },
    {
      name: "unknown view still switches the role",
      data: { type: "TESSAM_SET_VIEW", view: "globe", role: "buyer" },
      want: [{ type: "role", role: "buyer" }],
    },
    { name: "role without a view is ignored", data: { type: "TESSAM_SET_VIEW", role: "seller" }, want: [] },
    {
      name: "click country leaves the view",
      data: { type: "TESSAM_CLICK_COUNTRY", name: "Japan", iso2: "JP" },
      want: [{ type: "country", country: { name: "Japan", iso2: "JP" } }],
    },
    { name: "another type", data: { type: "webpackOk" }, want: [] },
    { name: "a string", data: "TESSAM_SET_VIEW", want: [] },
    { name: "null", data: null, want: [] },
  ];
  it.each(cases)("$name", ({ data, want }) => {
    expect(windowMessageCommands(data)).toEqual(want);
  });
});

describe("start-up read answers", () => {
  const views: [string | null, FrameCommand[]][] = [
    ["settings", [{ type: "view", view: "settings" }]],
    ["country-map", [{ type: "view", view: "country-map" }]],
    ["workbench", []],
    ["find-customers", []],
    ["globe", []],
    // The control server answers its initial "home" until a local program sets a view, and no
    // program can set "home": that answer must not undo the view the restore rule chose.
    ["home", []],
    ["", []],
    [null, []],
  ];
  it.each(views)("view answer %j", (text, want) => {
    expect(startupViewCommands(text)).toEqual(want);
  });

  const countries: [unknown, FrameCommand[]][] = [
    [
      { name: "France", iso2: "FR" },
      [
        { type: "country", country: { name: "France", iso2: "FR" } },
        { type: "view", view: "country-map" },
      ],
    ],
    [{ name: "__clear__", iso2: "FR" }, []],
    [{ name: "France", iso2: "" }, []],
    [{ name: "", iso2: "FR" }, []],
    [{}, []],
    [["France", "FR"], []],
    [null, []],
  ];
  it.each(countries)("country answer %j", (answer, want) => {
    expect(startupCountryCommands(answer)).toEqual(want);
  });
});

describe("keyboard shortcuts", () => {
  const key = (over: Partial<ShortcutKey>): ShortcutKey => ({
    ctrlKey: true,
    shiftKey: true,
    key: "",
    code: "",
    ...over,
  });
  const cases: { name: string; event: ShortcutKey; role: "buyer" | "seller"; want: FrameCommand[] | null }[] =
    [
      {
        name: "1 (US layout gives !)",
        event: key({ code: "Digit1", key: "!" }),
        role: "buyer",
        want: [{ type: "view", view: "home" }],
      },
      {
        name: "2",
        event: key({ code: "Digit2", key: "@" }),
        role: "buyer",
        want: [{ type: "view", view: "categories" }],
      },
      {
        name: "3",
        event: key({ code: "Digit3", key: "#" }),
        role: "buyer",
        want: [{ type: "view", view: "ai-agent" }],
      },
      {
        name: "4",
        event: key({ code: "Digit4", key: "$" }),
        role: "buyer",
        want: [{ type: "view", view: "settings" }],
      },
      {
        name: "5 (French layout)",
        event: key({ code: "Digit5", key: "5" }),
        role: "buyer",
        want: [{ type: "view", view: "store" }],
      },
      {
        name: "6 (German layout gives &)",
        event: key({ code: "Digit6", key: "&" }),
        role: "seller",
        want: [{ type: "view", view: "purchase" }],
      },
      { name: "7 is not a shortcut", event: key({ code: "Digit7", key: "&" }), role: "buyer", want: null },
      {
        name: "no code: the digit produced",
        event: key({ key: "4" }),
        role: "buyer",
        want: [{ type: "view", view: "settings" }],
      },
      {
        name: "R turns a buyer into a seller",
        event: key({ code: "KeyR", key: "R" }),
        role: "buyer",
        want: [{ type: "role", role: "seller" }],
      },
      {
        name: "r turns a seller into a buyer",
        event: key({ code: "KeyR", key: "r" }),
        role: "seller",
        want: [{ type: "role", role: "buyer" }],
      },
      {
        name: "without Shift",
        event: key({ shiftKey: false, code: "Digit2", key: "2" }),
        role: "buyer",
        want: null,
      },
      {
        name: "without Ctrl",
        event: key({ ctrlKey: false, code: "Digit2", key: "@" }),
        role: "buyer",
        want: null,
      },
      { name: "another letter", event: key({ code: "KeyT", key: "T" }), role: "buyer", want: null },
    ];
  it.each(cases)("$name", ({ event, role, want }) => {
    expect(shortcutCommands(event, role)).toEqual(want);
  });
});
