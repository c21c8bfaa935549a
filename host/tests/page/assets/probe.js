// Reports what the page can see to the test's listener on 127.0.0.1, then waits for the control
// server's calls of the entry points and reports those too.
const params = new URLSearchParams(location.search);
// In the frames the page adds, only the inline script's attempts run.
if (window.top !== window) throw new Error("a frame of the test page");
// As the interface does: the host object is claimed once at start, and nothing is left to claim.
const host = window.__TESSAM_HOST__.claim();
window.__TESSAM_HOST__.seal();
const listener = `http://127.0.0.1:${params.get("report")}`;

function report(kind, data) {
  return fetch(`${listener}/${kind}?${new URLSearchParams(data)}`, {
    mode: "no-cors",
  });
}

async function settle(promise) {
  try {
    return { ok: true, value: await promise };
  } catch (e) {
    return { ok: false, message: String(e.message), code: String(e.code) };
  }
}

window.__TESSAM_SET_VIEW__ = (view) => {
  // On the desktop test's page "settings" asks what the page can read about its window.
  if (view === "settings" && params.get("desktop") === "1") {
    return settle(host.window.facts()).then((facts) =>
      report("facts", {
        json: JSON.stringify(facts.ok ? facts.value : { error: facts.message }),
      }),
    );
  }
  return report("view", { view });
};
window.__TESSAM_CLICK_COUNTRY__ = (name, iso2) =>
  report("country", { name, iso2 });

// The control server may bind a moment after the page starts; reading it also proves that the
// policy lets the page reach the loopback address and that the server names this page's origin.
async function readControlView(token) {
  for (let attempt = 0; attempt < 50; attempt++) {
    try {
      const answer = await fetch(
        `http://127.0.0.1:1738/tessam-view?token=${token}`,
      );
      return await answer.text();
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  return "unreachable";
}

// Clicks a link that opens a new browsing context and tells whether its default was cancelled.
function clickLink(href) {
  const link = document.createElement("a");
  link.href = href;
  link.target = "_blank";
  document.body.append(link);
  let prevented = "unseen";
  const seen = (event) => {
    prevented = String(event.defaultPrevented);
    event.preventDefault(); // keep the refused case from trying to open a window at all
  };
  window.addEventListener("click", seen);
  link.click();
  window.removeEventListener("click", seen);
  link.remove();
  return prevented;
}

async function main() {
  const width = (id) => getComputedStyle(document.getElementById(id)).width;
  const token = await settle(host.invoke("get_control_token", {}));
  const missingArg = await settle(host.invoke("read_geojson", {}));
  const wrongType = await settle(host.invoke("debug_log", { message: 5 }));
  const unknown = await settle(host.invoke("spawn_process", { program: "sh" }));
  const maximized = await settle(host.window.isMaximized());
  const logged = await settle(
    host.invoke("debug_log", { message: `probe ${params.get("report")}` }),
  );
  await report("ready", {
    token: token.ok ? token.value : "",
    boot: document.documentElement.dataset.boot ?? "",
    unhashedInlineRan: String(window.__unhashedInlineRan === true),
    allowedStyle: width("allowed"),
    refusedStyle: width("refused"),
    missingArg: missingArg.ok ? "resolved" : missingArg.message,
    wrongType: wrongType.ok ? "resolved" : wrongType.message,
    unknown: unknown.ok ? "resolved" : unknown.code,
    isMaximized: String(maximized.ok ? maximized.value : maximized.message),
    debugLog: logged.ok ? String(logged.value) : logged.message,
    httpsLinkPrevented: clickLink("https://tessam.example/terms"),
    ftpLinkPrevented: clickLink("ftp://tessam.example/file"),
    controlView: await readControlView(token.ok ? token.value : ""),
  });
}

// A title bar like the interface's: a drag area and three buttons in the top 40 pixels, and the
// whole page as a drop zone that reports what was dropped on it.
function addTitleBar() {
  const bar = (id, style, action) => {
    const element = document.createElement("div");
    element.id = id;
    element.style.cssText = `position:fixed;top:0;height:40px;${style}`;
    element.addEventListener("mousedown", (event) => {
      if (event.button !== 0) return;
      // Tells the test once the host has handed the move to the window manager.
      if (action === "startDragging")
        host.window.startDragging().then(() => report("moving", {}));
    });
    element.addEventListener("click", () => {
      if (action !== "startDragging") host.window[action]();
    });
    document.body.append(element);
  };
  bar("drag", "left:0;right:120px;background:#1b2233", "startDragging");
  bar("minimize", "right:80px;width:40px;background:#2f6f3f", "minimize");
  bar("maximize", "right:40px;width:40px;background:#6f6a2f", "toggleMaximize");
  bar("close", "right:0;width:40px;background:#7a2f2f", "close");

  document.addEventListener("dragenter", (event) => event.preventDefault());
  document.addEventListener("dragover", (event) => event.preventDefault());
  document.addEventListener("drop", async (event) => {
    event.preventDefault();
    const files = [...(event.dataTransfer?.files ?? [])];
    // The web view's own drop event carries no files; the host's follows with them.
    if (!files.length) return report("emptydrop", { location: location.href });
    await report("drop", {
      names: files.map((f) => f.name).join("|"),
      sizes: files.map((f) => f.size).join("|"),
      text: files.length ? await files[0].text() : "",
      location: location.href,
      type: files.length ? files[0].type : "",
    });
  });
}

// A drag that starts in the page and names a local file, as a hostile page would: the host must
// never hand that file's content back.
function addLeakyDrag(secret) {
  const leak = document.createElement("div");
  leak.id = "leak";
  leak.draggable = true;
  leak.textContent = "drag me";
  leak.style.cssText =
    "position:fixed;left:0;bottom:0;width:160px;height:60px;background:#444";
  leak.addEventListener("dragstart", (event) => {
    event.dataTransfer.setData("text/uri-list", `file://${secret}`);
    event.dataTransfer.setData("text/plain", `file://${secret}`);
  });
  document.body.append(leak);
}

// Listens to the test host's own event, has the host emit a sequence of them from another thread
// (one with a name the host's table lacks), and reports what each kind of listener received.
async function exerciseEvents() {
  let removedCalls = 0;
  const stopRemoved = host.listen("test-tick", () => removedCalls++);
  stopRemoved();
  stopRemoved(); // a second call changes nothing
  // Registered first, so a failure that stopped the delivery would starve the listener after it.
  let failingCalls = 0;
  host.listen("test-tick", () => {
    failingCalls++;
    throw new Error("a listener that fails");
  });
  const seen = [];
  let lastArrived;
  const last = new Promise((resolve) => (lastArrived = resolve));
  host.listen("test-tick", (payload) => {
    seen.push(payload);
    if (payload !== null && payload.last === true) lastArrived();
  });

  const payloads = Array.from({ length: 20 }, (_, n) => ({
    n,
    text: `第${n} \u2028 "q"`,
  }));
  payloads.push([1, "two", null], "text", 0, null, { last: true });
  const events = payloads.map((payload) => ({ name: "test-tick", payload }));
  events.splice(3, 0, { name: "test-unlisted", payload: "never" });
  const accepted = await settle(host.invoke("test.emit", { events }));
  await last;
  await report("events", {
    accepted: accepted.ok ? String(accepted.value) : accepted.message,
    expected: JSON.stringify(payloads),
    seen: JSON.stringify(seen),
    failingCalls: String(failingCalls),
    removedCalls: String(removedCalls),
  });
}

if (params.get("desktop") === "1") addTitleBar();
if (params.get("secret")) addLeakyDrag(params.get("secret"));
// Two frames of this page try to reach the host: one of the app's own origin, which can reach
// into this window, and a sandboxed one with an opaque origin. Each reports what it got.
function addFrames() {
  for (const [kind, sandbox] of [
    ["same-origin", null],
    ["sandboxed", "allow-scripts"],
  ]) {
    const frame = document.createElement("iframe");
    if (sandbox) frame.setAttribute("sandbox", sandbox);
    frame.name = `kind=${kind}&report=${params.get("report")}`;
    frame.src = "index.html";
    frame.style.cssText =
      "position:fixed;right:0;bottom:0;width:10px;height:10px;border:0";
    document.body.append(frame);
  }
}

main()
  .then(exerciseEvents)
  .then(addFrames)
  .catch((e) => report("failed", { message: String(e && e.message) }));
