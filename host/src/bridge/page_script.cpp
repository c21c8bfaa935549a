#include "bridge/page_script.h"

namespace tessam {

// Runs before any script of the page. The channel is captured here, so a page script that later
// replaces window.webkit cannot intercept calls.
const std::string_view kPageScript = R"JS((function () {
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
  ["minimize", "toggleMaximize", "close", "startDragging", "facts", "title", "theme",
   "isMaximized", "isMinimized", "isFullscreen", "isFocused", "isDecorated", "isResizable",
   "isVisible", "isClosable", "isMaximizable", "isMinimizable", "isEnabled", "isAlwaysOnTop",
   "innerSize", "innerPosition", "outerSize", "outerPosition", "scaleFactor", "cursorPosition",
   "availableMonitors", "currentMonitor", "primaryMonitor"].forEach(function (op) {
    windowOps[op] = windowCall(op);
  });

  Object.defineProperty(window, "__TESSAM_HOST__", {
    value: Object.freeze({
      invoke: invoke,
      window: Object.freeze(windowOps),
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

} // namespace tessam
