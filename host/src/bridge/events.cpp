#include "bridge/events.h"

#include "assets/navigation.h"
#include "bridge/page_script.h"

#include <algorithm>

namespace tessam {

namespace {

constexpr EventSpec kEvents[] = {
    // The update's download: {event: "Started", contentLength}, {event: "Progress",
    // chunkLength} per piece, {event: "Finished"}.
    {"update_progress"},
};

} // namespace

std::span<const EventSpec> hostEvents() {
    return kEvents;
}

std::string eventDeliveryScript(const std::vector<PageEvent>& events) {
    nlohmann::json batch = nlohmann::json::array();
    for (const auto& event : events)
        batch.push_back({event.name, event.payload});
    // Every non-ASCII character escaped, U+2028/U+2029 included: the JSON is a script literal.
    const std::string data =
        batch.dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::json::error_handler_t::replace);
    const std::string deliver(kBridgeDeliver);
    return "globalThis." + deliver + "&&globalThis." + deliver + "(" + data + ")";
}

EventChannel::EventChannel(std::vector<std::string> appOrigins, ScriptSink& sink,
                           std::vector<EventSpec> events)
    : appOrigins_(std::move(appOrigins)), sink_(sink), events_(std::move(events)) {}

bool EventChannel::emit(std::string_view name, nlohmann::json payload) {
    const bool known = std::any_of(events_.begin(), events_.end(),
                                   [&](const EventSpec& e) { return e.name == name; });
    if (!known) return false;
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        pending_.push_back({std::string(name), std::move(payload)});
        schedule = !scheduled_;
        scheduled_ = true;
    }
    // One delivery carries everything emitted until it runs; the queue keeps the order whichever
    // threads the events came from.
    if (schedule && !sink_.runOnViewThread([this] { deliverPending(); })) {
        std::lock_guard lock(mutex_);
        pending_.clear();
        scheduled_ = false;
        return false;
    }
    return true;
}

void EventChannel::deliverPending() {
    std::vector<PageEvent> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(pending_);
        scheduled_ = false;
    }
    if (batch.empty()) return;
    // The origin is read here, on the view's thread, right before the hand-over: the document an
    // event was emitted for may have been replaced since.
    const std::string origin = originOf(sink_.mainViewUri());
    const bool app = !origin.empty() &&
                     std::find(appOrigins_.begin(), appOrigins_.end(), origin) != appOrigins_.end();
    if (!app) return;
    sink_.evaluateInBridgeWorld(eventDeliveryScript(batch));
}

} // namespace tessam
