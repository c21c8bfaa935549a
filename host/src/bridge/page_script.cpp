#include "bridge/page_script.h"

namespace tessam {

namespace {

// Runs before any script of the page. The channel is captured here, so a page script that later
// replaces window.webkit cannot intercept calls.
constexpr std::string_view kTemplate = R"JS((function () {
  "use strict";
  if (window.top !== window || window.__TESSAM_HOST__) return;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.tessam;
  if (!channel) return;
  var post = channel.postMessage.bind(channel);
  var nextId = 1;

  function invoke(cmd, args) {
    var id = nextId++;
    var text;
    try {
      text = JSON.stringify({ id: id, cmd: String(cmd), args: args === undefined ? {} : args });
    } catch (e) {
      return Promise.reject(new Error("arguments are not JSON: " + (e && e.message)));
    }
    return post(text).then(function (replyText) {
      var reply = JSON.parse(replyText);
      if (reply.ok) return reply.value;
      var error = new Error(reply.error.message);
      error.code = reply.error.code;
      throw error;
    }, function (e) {
      throw new Error(String((e && e.message) || e));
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
  // Only the host calls this, and only while the view shows a page of the app's own origin.
  Object.defineProperty(window, "__TESSAM_HOST_EVENTS__", {
    value: deliver,
    writable: false,
    configurable: false,
    enumerable: false
  });

  Object.defineProperty(window, "__TESSAM_HOST__", {
    value: Object.freeze({
      invoke: invoke,
      window: Object.freeze(windowOps),
      listen: listen,
      openAddress: function (url) { return invoke("open_address", { url: String(url) }); }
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

constexpr std::string_view kWindowOpsSlot = "__TESSAM_WINDOW_OPS__";

} // namespace

std::string pageScript(std::span<const Command> commands) {
    nlohmann::json ops = nlohmann::json::array();
    for (const auto& command : commands) {
        if (command.name.starts_with(kWindowPrefix))
            ops.push_back(command.name.substr(kWindowPrefix.size()));
    }
    std::string script(kTemplate);
    script.replace(script.find(kWindowOpsSlot), kWindowOpsSlot.size(), ops.dump());
    return script;
}

} // namespace tessam
