#pragma once
// The bridge's one protocol. A call is {id, cmd, args}; every call settles with
// {id, ok: true, value} or {id, ok: false, error: {code, message}}, so no promise on the page is
// ever left hanging.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

namespace tessam {

struct BridgeReply {
    bool ok = false;
    nlohmann::json value; // when ok
    std::string code;     // when not ok: "forbidden_origin", "unknown_command", "invalid_args", ...
    std::string message;
    bool later = false; // the handler answers later through CommandArgs::respond
};

inline BridgeReply success(nlohmann::json value) {
    return {true, std::move(value), {}, {}};
}

inline BridgeReply failure(std::string code, std::string message) {
    return {false, nullptr, std::move(code), std::move(message)};
}

// A handler that works off the main thread returns this and answers through its responder.
inline BridgeReply answerLater() {
    BridgeReply reply;
    reply.later = true;
    return reply;
}

// Where a reply goes once it is ready; may be called from any thread, exactly once.
using Responder = std::function<void(BridgeReply)>;
// The reply text's way back to the page; any thread, exactly once.
using ReplySink = std::function<void(std::string reply)>;

// What was asked for, or the reply that refuses it.
template <class T> using Result = std::variant<T, BridgeReply>;

// The reply text for the call with this id.
std::string replyText(const nlohmann::json& id, const BridgeReply& reply);

} // namespace tessam
