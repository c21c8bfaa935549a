/*
 * Builds the two scripts injected into the web view from fixed JavaScript templates that contain
 * placeholder names. pageScripts copies both templates and writes the run's secret wherever its
 * slot appears in either one. Into the page-world script only, it also writes a JSON array of the
 * window operation names taken from rows that carry the window. prefix. The bridge-world script
 * posts the secret together with a port, and the page-world script accepts only a message whose
 * data equals that secret, so both halves must receive the same value.
 */
#include "bridge/page_script.h"

namespace tessam {

namespace {

// The bridge world's half, in a script world of its own that no page script can reach: only it
// holds the message channel to the host, which exists in no other world and no other frame. It
// hands the page world one end of a private port, tagged with the run's secret, before any page
// script runs and so before any frame exists.
constexpr std::string_view kBridgeWorldTemplate = R"JS((function () {
  "use strict";
  if (window.top !== window) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.tessam;
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  var pipe = new MessageChannel();
  var port = pipe.port1;
  port.onmessage = function (event) {
    var call = event.data;
    if (!call || typeof call.text !== "string") return;
    post(call.text).then(function (reply) {
      port.postMessage({ id: call.id, reply: reply });
    }, function (e) {
      port.postMessage({ id: call.id, failure: String((e && e.message) || e) });
    });
  };
  // The host delivers its events here; they travel to the page world over the same port.
  globalThis.__TESSAM_BRIDGE_DELIVER__ = function (events) {
    port.postMessage({ events: events });
  };
  window.postMessage("__TESSAM_SECRET__", "*", [pipe.port2]);
})();
)JS";

// The page world's half, top frame only, before any script of the page. The page's own code
// claims the host object once at start and seals it: a frame added later, even one of the app's
// own origin that reaches into this window, finds nothing left to claim.
constexpr std::string_view kPageWorldTemplate = R"JS((function () {
  "use strict";
  if (window.top !== window || window.__TESSAM_HOST__) return;
  var stringify = JSON.stringify;
  var parse = JSON.parse;
  var pending = Object.create(null);
  var nextId = 1;
  var portArrived;
  var portReady = new Promise(function (resolve) { portArrived = resolve; });
  window.addEventListener("message", function onPort(event) {
    if (event.source !== window || event.data !== "__TESSAM_SECRET__" || !event.ports[0]) return;
    event.stopImmediatePropagation();
    window.removeEventListener("message", onPort, true);
    var port = event.ports[0];
    port.onmessage = function (message) {
      var m = message.data;
      if (m && m.events) return deliver(m.events);
      var call = m && pending[m.id];
      if (!call) return;
      delete pending[m.id];
      if (typeof m.failure === "string") return call.reject(new Error(m.failure));
      call.settle(m.reply);
    };
    portArrived(port);
  }, true);

  function invoke(cmd, args) {
    var id = nextId++;
    var text;
    try {
      text = stringify({ id: id, cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(new Error("arguments are not JSON: " + (e && e.message)));
    }
    return portReady.then(function (port) {
      return new Promise(function (resolve, reject) {
        pending[id] = {
          reject: reject,
          settle: function (replyText) {
            var reply;
            try {
              reply = parse(replyText);
            } catch (e) {
              return reject(new Error("the host's answer is not JSON"));
            }
            if (reply.ok) return resolve(reply.value);
            var error = new Error(reply.error.message);
            error.code = reply.error.code;
            reject(error);
          }
        };
        port.postMessage({ id: id, text: text });
      });
    });
  }

  function windowCall(op) {
    return function () { return invoke("window." + op, {}); };
  }
  var windowOps = {};
  __TESSAM_WINDOW_OPS__.forEach(function (op) {
    windowOps[op] = windowCall(op);
  });

  // Handlers by event name. Each delivery walks a copy of the list, so a handler that adds or
  // removes listeners changes the next event's list, not this one's; a removed handler is never
  // called again, not even for the event being delivered.
  var listeners = Object.create(null);
  function listen(name, handler) {
    if (typeof handler !== "function") throw new TypeError("listen needs a function");
    var key = String(name);
    var entry = { handler: handler, live: true };
    (listeners[key] || (listeners[key] = [])).push(entry);
    return function () {
      if (!entry.live) return;
      entry.live = false;
      var list = listeners[key];
      list.splice(list.indexOf(entry), 1);
    };
  }
  // A failing handler is reported as an uncaught error would be, after the others have run.
  function raiseLater(error) {
    setTimeout(function () { throw error; }, 0);
  }
  function deliver(events) {
    for (var i = 0; i < events.length; i++) {
      var list = (listeners[events[i][0]] || []).slice();
      for (var j = 0; j < list.length; j++) {
        if (!list[j].live) continue;
        try {
          list[j].handler(events[i][1]);
        } catch (e) {
          raiseLater(e);
        }
      }
    }
  }

  var host = Object.freeze({
    invoke: invoke,
    window: Object.freeze(windowOps),
    listen: listen,
    openAddress: function (url) { return invoke("open_address", { url: String(url) }); }
  });
  var sealed = false;
  Object.defineProperty(window, "__TESSAM_HOST__", {
    value: Object.freeze({
      claim: function () {
        if (sealed) throw new Error("the host bridge has been claimed");
        return host;
      },
      seal: function () { sealed = true; }
    }),
    writable: false,
    configurable: false,
    enumerable: false
  });

  // A click on a link that opens a new browsing context goes to the system's handler instead.
  var external = /^(https?:\/\/|mailto:|tel:)/i;
  document.addEventListener("click", function (event) {
    var target = event.target;
    var link = target && target.closest ? target.closest("a") : null;
    if (!link || link.target !== "_blank") return;
    var href = link.href;
    if (!href || !external.test(href)) return;
    event.preventDefault();
    invoke("open_address", { url: href }).catch(function () {});
  }, true);
})();
)JS";

// Slots are bare identifiers inside the templates; every occurrence is replaced, including those
// inside quoted strings.
constexpr std::string_view kWindowOpsSlot = "__TESSAM_WINDOW_OPS__";
constexpr std::string_view kSecretSlot = "__TESSAM_SECRET__";

void fill(std::string& script, std::string_view slot, std::string_view value) {
    // Searching resumes after the inserted text, so a value that contains the slot is not
    // rescanned. Example: with slot "S" and value "xy", "aSbS" becomes "axybS" with at = 3, then
    // "axybxy".
    for (size_t at = script.find(slot); at != std::string::npos; at = script.find(slot, at)) {
        script.replace(at, slot.size(), value);
        at += value.size();
    }
}

} // namespace

PageScripts pageScripts(std::span<const Command> commands, std::string_view secret) {
    // Every window.* row contributes a name, fact queries and "facts" included; for example, rows
    // window.minimize and window.close give ["minimize","close"].
    nlohmann::json ops = nlohmann::json::array();
    for (const auto& command : commands) {
        if (command.name.starts_with(kWindowPrefix))
            ops.push_back(command.name.substr(kWindowPrefix.size()));
    }
    // The templates are string_view constants, so they are copied into strings that can be edited
    // in place.
    PageScripts scripts{std::string(kBridgeWorldTemplate), std::string(kPageWorldTemplate)};
    // Both halves get the same secret: the bridge world sends it, and the page world compares
    // event.data against it before taking the port.
    fill(scripts.bridgeWorld, kSecretSlot, secret);
    fill(scripts.pageWorld, kSecretSlot, secret);
    // ops.dump() is a JSON array, which is also a valid JavaScript array literal, so the page
    // script can call forEach on it directly.
    fill(scripts.pageWorld, kWindowOpsSlot, ops.dump());
    return scripts;
}

} // namespace tessam
