/*
 * Implements the shipped command table together with the decoders and handlers its rows name. Each
 * handler receives the CommandHost (options, control state, window, event channel) and the decoded
 * arguments, and returns a BridgeReply. The update commands instead start a detached thread,
 * return answerLater(), and reply later through args.respond. Window queries are declared once in
 * kWindowFacts and expanded at compile time into one row each, alongside a window.facts row.
 * kCommands joins the action rows and the fact rows into the constexpr array that hostCommands
 * exposes.
 */
#include "bridge/commands.h"

#include "assets/navigation.h"
#include "bridge/events.h"
#include "files/debug_log.h"
#include "update/channel.h"

#include <array>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace tessam {

using nlohmann::json;

// Returns empty arguments whatever the page sends, including non-objects.
Result<CommandArgs> noArgs(std::string_view, const json&) {
    return CommandArgs{};
}

// Example: cmd "debug_log", key "message", args {"message":5} fails with invalid_args "invalid
// args `message` for command `debug_log`: expected a string, got number".
Result<CommandArgs> decodeTextArg(std::string_view cmd, const json& args, std::string_view key) {
    const std::string name(key);
    const std::string prefix =
        "invalid args `" + name + "` for command `" + std::string(cmd) + "`: ";
    if (!args.is_object() || !args.contains(name)) {
        return failure("invalid_args", prefix + "missing required key " + name);
    }
    const json& v = args[name];
    if (!v.is_string()) {
        return failure("invalid_args", prefix + "expected a string, got " + v.type_name());
    }
    // The value stays null and respond stays empty; the bridge fills respond after decoding
    // succeeds.
    return CommandArgs{v.get<std::string>(), nullptr};
}

namespace {

BridgeReply readGeojson(CommandHost& host, const CommandArgs& args) {
    // A country with no readable candidate file is answered with a success whose value is null,
    // not with an error.
    auto content = readFirstUtf8(geojsonCandidates(host.options.places, args.text));
    return success(content ? json(std::move(*content)) : json(nullptr));
}

BridgeReply getControlToken(CommandHost& host, const CommandArgs&) {
    return success(host.state.token.get());
}

BridgeReply debugLog(CommandHost& host, const CommandArgs& args) {
    // The timestamp comes from options.clock, so a caller that supplies its own clock controls the
    // logged time.
    appendToFile(host.options.debugLog, debugLogLine(host.options.clock(), args.text));
    return success(nullptr);
}

BridgeReply openAddress(CommandHost& host, const CommandArgs& args) {
    // A refused address never reaches openWithSystem.
    if (!isOpenableAddress(args.text)) {
        return failure("refused", "only http, https, mailto and tel addresses can be opened");
    }
    if (!host.window.openWithSystem(args.text)) {
        return failure("open_failed", "the system could not open " + args.text);
    }
    return success(nullptr);
}

BridgeReply appVersion(CommandHost& host, const CommandArgs&) {
    return success(host.options.appVersion);
}

// Runs `work` on a thread of its own and answers with what it returns (unless it answered itself
// and returned answerLater()); the main thread goes back to the window at once.
template <class Work> BridgeReply answerFromWorker(const CommandArgs& args, Work work) {
    // If std::thread cannot start, the page gets update_failed at once instead of waiting for an
    // answer that would never come.
    try {
        // The worker holds its own copies of respond and work, so it outlives the call that
        // started it.
        std::thread([respond = args.respond, work = std::move(work)]() mutable {
            BridgeReply reply;
            try {
                reply = work();
            } catch (const std::exception& e) {
                reply = failure("update_failed", e.what());
            }
            // Work that already answered returns answerLater(), so respond runs once in either
            // case.
            if (!reply.later) respond(std::move(reply));
        }).detach();
    } catch (const std::system_error&) {
        return failure("update_failed", "cannot start the update's worker thread");
    }
    return answerLater();
}

BridgeReply updateCheck(CommandHost& host, const CommandArgs& args) {
    // A build without an update host has nothing newer to offer.
    if (!host.options.updates) return success(nullptr);
    // check runs on the worker; it yields either an error text or an optional offer.
    return answerFromWorker(args, [channel = host.options.updates] {
        auto result = channel->check();
        if (auto* error = std::get_if<std::string>(&result))
            return failure("update_failed", *error);
        const auto& offer = std::get<std::optional<UpdateOffer>>(result);
        if (!offer) return success(nullptr);
        // A found offer is answered as {"version", "notes", "date"}; no offer is answered as null.
        return success(
            {{"version", offer->version}, {"notes", offer->notes}, {"date", offer->date}});
    });
}

BridgeReply updateInstall(CommandHost& host, const CommandArgs& args) {
    if (!host.options.updates) return failure("no_update", kNoUpdateMessage);
    return answerFromWorker(
        args,
        [channel = host.options.updates, &events = host.events,
         respond = args.respond]() -> BridgeReply {
            // Each callback becomes an update_progress event with the payload shapes that event
            // documents; emit accepts calls from any thread.
            DownloadProgress progress;
            progress.started = [&](uint64_t length) {
                events.emit("update_progress", {{"event", "Started"}, {"contentLength", length}});
            };
            progress.chunk = [&](uint64_t length) {
                events.emit("update_progress", {{"event", "Progress"}, {"chunkLength", length}});
            };
            progress.finished = [&] { events.emit("update_progress", {{"event", "Finished"}}); };
            const std::string error = channel->install(progress);
            // An empty error text means success; only the exact no-update text maps to no_update,
            // and any other text maps to update_failed.
            if (error == kNoUpdateMessage) return failure("no_update", error);
            if (!error.empty()) return failure("update_failed", error);
            // The page hears that the installation was handed over before the program ends.
            respond(success(nullptr));
            if (channel->onInstalled) channel->onInstalled();
            // The answer has already been sent, so answerLater() stops answerFromWorker from
            // replying a second time.
            return answerLater();
        });
}

// The member pointer is a template argument, so each window action is still a plain function
// pointer that fits Handler.
template <void (WindowOps::*Operation)()>
BridgeReply windowOperation(CommandHost& host, const CommandArgs&) {
    (host.window.*Operation)();
    return success(nullptr);
}

// A negative or too-large index, e.g. 3 when there are three monitors, gives null.
json monitorJson(const std::vector<MonitorFacts>& monitors, int index) {
    if (index < 0 || static_cast<size_t>(index) >= monitors.size()) return nullptr;
    const MonitorFacts& m = monitors[static_cast<size_t>(index)];
    return {{"name", m.name},
            {"position", {{"x", m.x}, {"y", m.y}}},
            {"size", {{"width", m.width}, {"height", m.height}}},
            {"scaleFactor", m.scaleFactor}};
}

struct WindowFact {
    std::string_view command;
    json (*read)(const WindowFacts& facts);
};

// The read-only window queries. Each answers one part of the window's snapshot; `window.facts`
// answers all of them at once, keyed by the part of the name after "window.".
constexpr WindowFact kWindowFacts[] = {
    {"window.title", [](const WindowFacts& f) -> json { return f.title; }},
    {"window.theme", [](const WindowFacts& f) -> json { return f.theme; }},
    {"window.isMaximized", [](const WindowFacts& f) -> json { return f.maximized; }},
    {"window.isMinimized", [](const WindowFacts& f) -> json { return f.minimized; }},
    {"window.isFullscreen", [](const WindowFacts& f) -> json { return f.fullscreen; }},
    {"window.isFocused", [](const WindowFacts& f) -> json { return f.focused; }},
    {"window.isDecorated", [](const WindowFacts& f) -> json { return f.decorated; }},
    {"window.isResizable", [](const WindowFacts& f) -> json { return f.resizable; }},
    {"window.isVisible", [](const WindowFacts& f) -> json { return f.visible; }},
    {"window.isClosable", [](const WindowFacts& f) -> json { return f.closable; }},
    {"window.isMaximizable", [](const WindowFacts& f) -> json { return f.maximizable; }},
    {"window.isMinimizable", [](const WindowFacts& f) -> json { return f.minimizable; }},
    {"window.isEnabled", [](const WindowFacts& f) -> json { return f.enabled; }},
    {"window.isAlwaysOnTop", [](const WindowFacts& f) -> json { return f.alwaysOnTop; }},
    {"window.innerSize",
     [](const WindowFacts& f) -> json {
         return {{"width", f.innerWidth}, {"height", f.innerHeight}};
     }},
    {"window.innerPosition",
     [](const WindowFacts& f) -> json {
         return {{"x", f.innerX}, {"y", f.innerY}};
     }},
    {"window.outerSize",
     [](const WindowFacts& f) -> json {
         return {{"width", f.outerWidth}, {"height", f.outerHeight}};
     }},
    {"window.outerPosition",
     [](const WindowFacts& f) -> json {
         return {{"x", f.outerX}, {"y", f.outerY}};
     }},
    {"window.scaleFactor", [](const WindowFacts& f) -> json { return f.scaleFactor; }},
    {"window.cursorPosition",
     [](const WindowFacts& f) -> json {
         return {{"x", f.cursorX}, {"y", f.cursorY}};
     }},
    {"window.availableMonitors",
     [](const WindowFacts& f) -> json {
         json monitors = json::array();
         for (size_t i = 0; i < f.monitors.size(); ++i)
             monitors.push_back(monitorJson(f.monitors, static_cast<int>(i)));
         return monitors;
     }},
    {"window.currentMonitor",
     [](const WindowFacts& f) -> json { return monitorJson(f.monitors, f.currentMonitor); }},
    {"window.primaryMonitor",
     [](const WindowFacts& f) -> json { return monitorJson(f.monitors, f.primaryMonitor); }},
};

// Each single query takes a fresh snapshot, so two separate queries may see different window
// states.
template <size_t I> BridgeReply windowFact(CommandHost& host, const CommandArgs&) {
    return success(kWindowFacts[I].read(host.window.facts()));
}

// One snapshot for all of them, so the answers agree with each other.
BridgeReply allWindowFacts(CommandHost& host, const CommandArgs&) {
    const WindowFacts facts = host.window.facts();
    json all = json::object();
    for (const auto& fact : kWindowFacts)
        all[std::string(fact.command.substr(kWindowPrefix.size()))] = fact.read(facts);
    return success(std::move(all));
}

constexpr Command kActions[] = {
    {"read_geojson", Permission::AppOrigin, textArg<"iso2">, readGeojson},
    {"get_control_token", Permission::AppOrigin, noArgs, getControlToken},
    {"debug_log", Permission::AppOrigin, textArg<"message">, debugLog},
    {"open_address", Permission::AppOrigin, textArg<"url">, openAddress},
    {"app_version", Permission::AppOrigin, noArgs, appVersion},
    {"update_check", Permission::AppOrigin, noArgs, updateCheck},
    {"update_install", Permission::AppOrigin, noArgs, updateInstall},
    {"window.minimize", Permission::AppOrigin, noArgs, windowOperation<&WindowOps::minimize>},
    {"window.toggleMaximize", Permission::AppOrigin, noArgs,
     windowOperation<&WindowOps::toggleMaximize>},
    {"window.close", Permission::AppOrigin, noArgs, windowOperation<&WindowOps::close>},
    {"window.startDragging", Permission::AppOrigin, noArgs,
     windowOperation<&WindowOps::startDragging>},
    {"window.facts", Permission::AppOrigin, noArgs, allWindowFacts},
};

// One row per window query, each reading its own part of the snapshot.
template <size_t... I> constexpr auto factRows(std::index_sequence<I...>) {
    // For I = 0..N-1, the pack expansion makes one row per fact, reusing that fact's command name.
    return std::array<Command, sizeof...(I)>{
        Command{kWindowFacts[I].command, Permission::AppOrigin, noArgs, windowFact<I>}...};
}

constexpr auto kFactRows = factRows(std::make_index_sequence<std::size(kWindowFacts)>());

// Action rows come first, then fact rows; because the bridge uses find_if, the first row carrying
// a given name wins.
constexpr auto kCommands = [] {
    std::array<Command, std::size(kActions) + kFactRows.size()> all{};
    auto end = std::copy(std::begin(kActions), std::end(kActions), all.begin());
    std::copy(kFactRows.begin(), kFactRows.end(), end);
    return all;
}();

} // namespace

// The span views a static array, so it stays valid for the life of the program.
std::span<const Command> hostCommands() {
    return kCommands;
}

} // namespace tessam
