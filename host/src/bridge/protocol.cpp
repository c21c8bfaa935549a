/*
 * Turns a settled call into its reply text; invalid UTF-8 in strings is replaced instead of making
 * the dump throw.
 */
#include "bridge/protocol.h"

namespace tessam {

std::string replyText(const nlohmann::json& id, const BridgeReply& reply) {
    nlohmann::json out = {{"id", id}, {"ok", reply.ok}};
    if (reply.ok) {
        out["value"] = reply.value;
    } else {
        out["error"] = {{"code", reply.code}, {"message", reply.message}};
    }
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace tessam
