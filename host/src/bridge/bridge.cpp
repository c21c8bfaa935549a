#include "bridge/bridge.h"

#include "assets/navigation.h"
#include "files/debug_log.h"

#include <algorithm>
#include <optional>

namespace tessam {

using nlohmann::json;

namespace {

BridgeReply success(json value) {
    return {true, std::move(value), {}, {}};
}
BridgeReply failure(std::string code, std::string message) {
    return {false, nullptr, std::move(code), std::move(message)};
}

// Strict argument decoding: the member must be there and must be text.
std::optional<std::string> textArg(const json& args, const char* key, std::string_view cmd,
                                   BridgeReply& error) {
    if (!args.is_object() || !args.contains(key)) {
        error = failure("invalid_args", "invalid args `" + std::string(key) + "` for command `" +
                                            std::string(cmd) + "`: missing required key " + key);
        return std::nullopt;
    }
    const json& v = args[key];
    if (!v.is_string()) {
        error = failure("invalid_args", "invalid args `" + std::string(key) + "` for command `" +
                                            std::string(cmd) + "`: expected a string, got " +
                                            v.type_name());
        return std::nullopt;
    }
    return v.get<std::string>();
}

json monitorJson(const std::vector<MonitorFacts>& monitors, int index) {
    if (index < 0 || static_cast<size_t>(index) >= monitors.size()) return nullptr;
    const MonitorFacts& m = monitors[static_cast<size_t>(index)];
    return {{"name", m.name},
            {"position", {{"x", m.x}, {"y", m.y}}},
            {"size", {{"width", m.width}, {"height", m.height}}},
            {"scaleFactor", m.scaleFactor}};
}

// The read-only window queries, each under the name the page calls it by.
json factsJson(const WindowFacts& f) {
    json monitors = json::array();
    for (size_t i = 0; i < f.monitors.size(); ++i)
        monitors.push_back(monitorJson(f.monitors, static_cast<int>(i)));
    return {{"title", f.title},
            {"theme", f.theme},
            {"isMaximized", f.maximized},
            {"isMinimized", f.minimized},
            {"isFullscreen", f.fullscreen},
            {"isFocused", f.focused},
            {"isDecorated", f.decorated},
            {"isResizable", f.resizable},
            {"isVisible", f.visible},
            {"isClosable", f.closable},
            {"isMaximizable", f.maximizable},
            {"isMinimizable", f.minimizable},
            {"isEnabled", f.enabled},
            {"isAlwaysOnTop", f.alwaysOnTop},
            {"innerSize", {{"width", f.innerWidth}, {"height", f.innerHeight}}},
            {"innerPosition", {{"x", f.innerX}, {"y", f.innerY}}},
            {"outerSize", {{"width", f.outerWidth}, {"height", f.outerHeight}}},
            {"outerPosition", {{"x", f.outerX}, {"y", f.outerY}}},
            {"scaleFactor", f.scaleFactor},
            {"cursorPosition", {{"x", f.cursorX}, {"y", f.cursorY}}},
            {"availableMonitors", monitors},
            {"currentMonitor", monitorJson(f.monitors, f.currentMonitor)},
            {"primaryMonitor", monitorJson(f.monitors, f.primaryMonitor)}};
}

} // namespace

BridgeReply Bridge::invoke(std::string_view cmd, const json& args) {
    BridgeReply error;
    if (cmd == "read_geojson") {
        const auto iso2 = textArg(args, "iso2", cmd, error);
        if (!iso2) return error;
        auto content = readFirstUtf8(geojsonCandidates(options_.places, *iso2));
        return success(content ? json(std::move(*content)) : json(nullptr));
    }
    if (cmd == "get_control_token") return success(state_.token.get());
    if (cmd == "debug_log") {
        const auto message = textArg(args, "message", cmd, error);
        if (!message) return error;
        appendToFile(options_.debugLog, debugLogLine(options_.clock(), *message));
        return success(nullptr);
    }
    if (cmd == "open_address") {
        const auto url = textArg(args, "url", cmd, error);
        if (!url) return error;
        if (!isOpenableAddress(*url)) {
            return failure("refused", "only http, https, mailto and tel addresses can be opened");
        }
        if (!window_.openWithSystem(*url)) {
            return failure("open_failed", "the system could not open " + *url);
        }
        return success(nullptr);
    }
    if (cmd.starts_with("window.")) {
        const std::string_view op = cmd.substr(7);
        if (op == "minimize") return window_.minimize(), success(nullptr);
        if (op == "toggleMaximize") return window_.toggleMaximize(), success(nullptr);
        if (op == "close") return window_.close(), success(nullptr);
        if (op == "startDragging") return window_.startDragging(), success(nullptr);
        const json facts = factsJson(window_.facts());
        if (op == "facts") return success(facts);
        if (facts.contains(op)) return success(facts[std::string(op)]);
    }
    return failure("unknown_command", "command " + std::string(cmd) + " not allowed");
}

std::string Bridge::handleMessage(std::string_view senderUri, std::string_view message) {
    const json parsed = json::parse(message, nullptr, /*allow_exceptions=*/false);
    const json id = parsed.is_object() && parsed.contains("id") ? parsed["id"] : json(nullptr);
    BridgeReply reply;
    const std::string origin = originOf(senderUri);
    if (std::find(options_.allowedOrigins.begin(), options_.allowedOrigins.end(), origin) ==
        options_.allowedOrigins.end()) {
        reply = failure("forbidden_origin", "calls are accepted only from the app's own pages");
    } else if (!parsed.is_object() || !parsed.contains("cmd") || !parsed["cmd"].is_string()) {
        reply = failure("bad_message", "a call is {id, cmd, args}");
    } else {
        const json args = parsed.contains("args") ? parsed["args"] : json::object();
        try {
            reply = invoke(parsed["cmd"].get<std::string>(), args);
        } catch (const std::exception& e) {
            reply = failure("internal", e.what());
        }
    }
    json out = {{"id", id}, {"ok", reply.ok}};
    if (reply.ok) {
        out["value"] = reply.value;
    } else {
        out["error"] = {{"code", reply.code}, {"message", reply.message}};
    }
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

} // namespace tessam
