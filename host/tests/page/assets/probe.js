// Reports what the page can see to the test's listener on localhost, then waits for the control
// server's calls of the entry points and reports those too.
const params = new URLSearchParams(location.search);
const listener = `http://localhost:${params.get("report")}`;

function report(kind, data) {
  return fetch(`${listener}/${kind}?${new URLSearchParams(data)}`, { mode: "no-cors" });
}

async function settle(promise) {
  try {
    return { ok: true, value: await promise };
  } catch (e) {
    return { ok: false, message: String(e.message), code: String(e.code) };
  }
}

window.__TESSAM_SET_VIEW__ = (view) => report("view", { view });
window.__TESSAM_CLICK_COUNTRY__ = (name, iso2) => report("country", { name, iso2 });

// The control server may bind a moment after the page starts; reading it also proves that the
// policy lets the page reach localhost and that the server names this page's origin.
async function readControlView(token) {
  for (let attempt = 0; attempt < 50; attempt++) {
    try {
      const answer = await fetch(`http://localhost:1738/tessam-view?token=${token}`);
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
  const host = window.__TESSAM_HOST__;
  const width = (id) => getComputedStyle(document.getElementById(id)).width;
  const token = await settle(host.invoke("get_control_token", {}));
  const missingArg = await settle(host.invoke("read_geojson", {}));
  const wrongType = await settle(host.invoke("debug_log", { message: 5 }));
  const unknown = await settle(host.invoke("spawn_process", { program: "sh" }));
  const maximized = await settle(host.window.isMaximized());
  const logged = await settle(host.invoke("debug_log", { message: `probe ${params.get("report")}` }));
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

main().catch((e) => report("failed", { message: String(e && e.message) }));
