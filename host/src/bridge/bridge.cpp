/*
 * Dispatches one raw page message to a row of the command table and sends back exactly one reply
 * text. handleMessage parses the message, keeps its id, and counts the sender as the app only if
 * its origin is listed in allowedOrigins. call then finds the row, checks the row's permission,
 * decodes the arguments and runs the handler with the responder attached. A handler whose reply
 * has later set answers through the shared sink itself; any other reply is sent at once. The
 * blocking overload waits on a promise that this same sink fulfils.
 */
#include "bridge/bridge.h"

#include "assets/navigation.h"

#include <algorithm>
#include <future>
#include <memory>

namespace tessam {

using nlohmann::json;

namespace {

// Only permissions listed in the switch can pass; anything else falls through to a refusal.
bool permits(Permission permission, bool fromApp) {
    switch (permission) {
    case Permission::AppOrigin:
        return fromApp;
    }
    return false;
}

BridgeReply forbidden() {
    return failure("forbidden_origin", "calls are accepted only from the app's own pages");
}

} // namespace

BridgeReply Bridge::call(bool fromApp, const json& parsed, Responder respond) {
    // Another origin hears the same refusal for a malformed call, an unknown command and a row it
    // may not call, so it cannot learn which commands exist.
    if (!parsed.is_object() || !parsed.contains("cmd") || !parsed["cmd"].is_string()) {
        return fromApp ? failure("bad_message", "a call is {id, cmd, args}") : forbidden();
    }
    const std::string cmd = parsed["cmd"].get<std::string>();
    const auto row = std::find_if(commands_.begin(), commands_.end(),
                                  [&](const Command& c) { return c.name == cmd; });
    if (row == commands_.end()) {
        return fromApp ? failure("unknown_command", "command " + cmd + " not allowed")
                       : forbidden();
    }
    if (!permits(row->permission, fromApp)) return forbidden();
    // A call without args is decoded as an empty object, so decodeTextArg reports a missing key
    // rather than a type error.
    const json args = parsed.contains("args") ? parsed["args"] : json::object();
    auto decoded = row->decode(cmd, args);
    // A decoder's refusal is returned before the responder is attached, so it is always answered
    // at once.
    if (auto* refused = std::get_if<BridgeReply>(&decoded)) return std::move(*refused);
    auto& decodedArgs = std::get<CommandArgs>(decoded);
    // The responder travels in the arguments so that a handler returning answerLater() can reply
    // from another thread.
    decodedArgs.respond = std::move(respond);
    return row->run(host_, decodedArgs);
}

void Bridge::handleMessage(std::string_view senderUri, std::string_view message, ReplySink reply) {
    // With exceptions off, malformed text yields a discarded value that fails is_object, so the id
    // becomes null and call answers with bad_message or a refusal.
    const json parsed = json::parse(message, nullptr, /*allow_exceptions=*/false);
    const json id = parsed.is_object() && parsed.contains("id") ? parsed["id"] : json(nullptr);
    const std::string origin = originOf(senderUri);
    // An empty origin never counts as the app's, even if the list holds an empty entry.
    const bool fromApp =
        !origin.empty() && std::find(options_.allowedOrigins.begin(), options_.allowedOrigins.end(),
                                     origin) != options_.allowedOrigins.end();
    // Shared ownership keeps the sink alive for a responder that runs on a worker thread after
    // this method has returned.
    auto sink = std::make_shared<ReplySink>(std::move(reply));
    Responder respond = [id, sink](BridgeReply later) { (*sink)(replyText(id, later)); };
    BridgeReply now;
    // A throwing decoder or handler still gets one reply, code "internal", carrying the
    // exception's message and the call's id.
    try {
        now = call(fromApp, parsed, respond);
    } catch (const std::exception& e) {
        now = failure("internal", e.what());
    }
    if (!now.later) (*sink)(replyText(id, now));
}

std::string Bridge::handleMessage(std::string_view senderUri, std::string_view message) {
    // The promise is shared with the sink's lambda, so a reply set later from another thread still
    // finds it; text.get() blocks until set_value runs.
    auto answer = std::make_shared<std::promise<std::string>>();
    std::future<std::string> text = answer->get_future();
    handleMessage(senderUri, message,
                  [answer](std::string reply) { answer->set_value(std::move(reply)); });
    return text.get();
}

} // namespace tessam
