#pragma once
// Events from the host to the page. emit(name, payload) may be called from any thread; the page's
// handlers (the host object's listen(name, handler)) receive the events in the order they
// were emitted, and only while the main web view shows a document of the app's own origin: a
// page of any other origin never sees one.
#include "shell/script_sink.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessam {

// One event the host may send to the page.
struct EventSpec {
    std::string_view name;
};

// The shipped host's events.
std::span<const EventSpec> hostEvents();

struct PageEvent {
    std::string name;
    nlohmann::json payload;
};

// The script that hands a batch of events to the page script's listeners.
std::string eventDeliveryScript(const std::vector<PageEvent>& events);

class EventChannel {
public:
    EventChannel(std::vector<std::string> appOrigins, ScriptSink& sink,
                 std::vector<EventSpec> events);

    // Any thread. False when `name` is not in the event table or there is no main view to send
    // to; nothing is sent then.
    bool emit(std::string_view name, nlohmann::json payload);

    const std::vector<EventSpec>& events() const { return events_; }

private:
    // On the view's thread: everything emitted so far, in one script, if the view's document
    // is of the app's origin at this moment.
    void deliverPending();

    std::vector<std::string> appOrigins_;
    ScriptSink& sink_;
    std::vector<EventSpec> events_;
    std::mutex mutex_;
    std::vector<PageEvent> pending_;
    bool scheduled_ = false; // a delivery is already on its way to the view's thread
};

} // namespace tessam
