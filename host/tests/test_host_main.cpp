// The main of the test hosts: the real program, told by the test where its page reports (or which
// control token to use, where print requests write their PDF, a script of its own), and with a
// command and an event of its own that the shipped host never has.
#include "app/host_app.h"
#include "bridge/events.h"

#include <cstdlib>
#include <thread>

namespace {

using nlohmann::json;
using tessam::CommandArgs;

// Strict: {events: [{name: text, payload: any JSON}, ...]}.
tessam::Result<CommandArgs> eventList(std::string_view cmd, const json& args) {
    const auto refuse = [&](const std::string& why) {
        return tessam::failure("invalid_args", "invalid args `events` for command `" +
                                                   std::string(cmd) + "`: " + why);
    };
    if (!args.is_object() || !args.contains("events")) return refuse("missing required key events");
    const json& events = args["events"];
    if (!events.is_array()) return refuse("expected an array");
    for (const auto& event : events) {
        if (!event.is_object() || !event.contains("name") || !event["name"].is_string())
            return refuse("every event needs a name");
    }
    return CommandArgs{{}, events};
}

// Emits the events from a thread of its own, as a download would, and answers how many of them
// the event table knew.
tessam::BridgeReply emitEvents(tessam::CommandHost& host, const CommandArgs& args) {
    int accepted = 0;
    std::thread([&] {
        for (const auto& event : args.value) {
            accepted += host.events.emit(event["name"].get<std::string>(),
                                         event.value("payload", json(nullptr)))
                            ? 1
                            : 0;
        }
    }).join();
    return tessam::success(accepted);
}

} // namespace

int main() {
    tessam::BuildSettings settings = tessam::builtInSettings();
    // The page learns where the test listens from its address.
    if (const char* query = std::getenv("TESSAM_TEST_START_QUERY")) settings.startQuery = query;
    // A test that drives the real interface has no page of its own to hand it the token.
    if (const char* token = std::getenv("TESSAM_TEST_CONTROL_TOKEN")) settings.controlToken = token;
    // Printing without a person: the page's print request writes this PDF instead of asking.
    if (const char* pdf = std::getenv("TESSAM_TEST_PRINT_TO_FILE")) settings.printToFile = pdf;
    // The test's own script beside the page's: where the gateway is, what to drive.
    if (const char* script = std::getenv("TESSAM_TEST_PAGE_SCRIPT")) settings.extraScript = script;
    // The test pages report to a listener on a loopback port of the test's choosing.
    settings.extraConnect = "http://127.0.0.1:*";
    settings.commands.push_back(
        {"test.emit", tessam::Permission::AppOrigin, eventList, emitEvents});
    settings.events.push_back({"test-tick"});
    tessam::runHost(settings);
}
