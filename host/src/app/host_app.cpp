/*
 * Builds the shell configuration from the build settings and opens the desktop window, wiring page
 * messages into a bridge that exists only once the shell reports it has started. runHost resolves
 * the gateway address, with the environment taking precedence over the build, then fills a
 * ShellConfig with the start address, scripts, asset server and callbacks, and hands it to
 * Shell::run. The onStarted callback fills the function-static RunState with the control state,
 * event channel and bridge, then spawns the detached control server thread. Until that happens,
 * onMessage answers every message with a "starting" error.
 */
#include "host_app.h"

#include "assets/asset_table.h"
#include "assets/navigation.h"
#include "bridge/bridge.h"
#include "bridge/events.h"
#include "bridge/page_script.h"
#include "control/server.h"
#include "shell/shell.h"
#include "update/updater.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

namespace tessam {

namespace {

constexpr const char* kScheme = "tessam";
constexpr const char* kAppOrigin = "tessam://app";
// The same port appears in kControlOrigin, the one loopback source the page's content policy
// admits, so changing one without the other leaves the page unable to reach the control server.
constexpr uint16_t kControlPort = 1738;

// Prints the message with the program prefix to standard error and ends the process with status 1;
// callers rely on it never returning.
[[noreturn]] void fatal(const std::string& message) {
    std::fprintf(stderr, "tessam: %s\n", message.c_str());
    std::exit(1);
}

// Lives for the whole run; the control server thread is detached and keeps using it.
struct RunState {
    std::unique_ptr<ControlState> control;
    std::unique_ptr<EventChannel> events;
    std::unique_ptr<Bridge> bridge;
};

// Binds and serves on a thread of its own, so the view thread is not held up. The lambda keeps
// state and sink by reference, so both must live for the rest of the process, as RunState and the
// static shell do. A failed bind is reported and ends only that thread, and the window keeps
// running; failing to create the thread is fatal.
void startControlServer(ControlOptions options, ControlState& state, ScriptSink& sink) {
    try {
        std::thread([options = std::move(options), &state, &sink]() mutable {
            auto bound = ControlServer::bind(std::move(options), state, sink);
            if (auto* error = std::get_if<std::string>(&bound)) {
                std::cerr << "Failed to bind port " << kControlPort << ": " << *error << "\n";
                return;
            }
            std::get<std::unique_ptr<ControlServer>>(bound)->serve();
        }).detach();
    } catch (const std::system_error&) {
        fatal("failed to spawn thread");
    }
}

// The update channel of an installed copy. Installing one ends the run a moment after the page has
// its answer, so the user reopens the new version; the new version, once started, is the one kept.
std::shared_ptr<UpdateChannel> makeUpdater(const BuildSettings& settings,
                                           const std::filesystem::path& programDir, Shell& shell) {
    // Marked before the key check, so an installed copy records its start even in a build whose
    // updates are off.
    const auto layout = installLayoutOf(programDir);
    if (layout) markStarted(*layout);
    // Without a key nothing could ever be installed, so nothing is asked of the update host.
    if (settings.updatePublicKey.empty()) {
        // Only an installed copy prints this; a copy run outside an install layout stays quiet.
        if (layout) std::fprintf(stderr, "tessam: built without an update key; updates are off\n");
        return nullptr;
    }
    UpdaterSettings update;
    update.baseUrl = settings.updateBaseUrl;
    update.publicKey = settings.updatePublicKey;
    update.currentVersion = settings.version;
    update.programDir = programDir;
    update.https.caFile = settings.updateCaFile;
    auto updater = std::make_shared<Updater>(std::move(update));
    // The close waits 3000 ms on a detached thread so the page can receive its install answer
    // first, and it is posted through runOnViewThread rather than called from the timer thread.
    // shell is captured by reference and must outlive the timer; here it is runHost's static
    // shell.
    updater->onInstalled = [&shell] {
        std::thread([&shell] {
            std::this_thread::sleep_for(std::chrono::milliseconds(3000));
            shell.runOnViewThread([&shell] { shell.close(); });
        }).detach();
    };
    return updater;
}

} // namespace

// Copies the compile-time TESSAM_* definitions into a settings value; the test-only fields stay
// empty, and commands and events keep their defaults from the host tables.
BuildSettings builtInSettings() {
    BuildSettings settings;
    settings.version = TESSAM_VERSION;
    settings.updateBaseUrl = TESSAM_UPDATE_BASE_URL;
    settings.updatePublicKey = TESSAM_UPDATE_PUBLIC_KEY;
    settings.gatewayHost = TESSAM_GATEWAY_HOST;
    settings.gatewayUrl = TESSAM_GATEWAY_URL;
    settings.projectDir = TESSAM_PROJECT_DIR;
    settings.devServerUrl = TESSAM_DEV_SERVER_URL;
    // The sandbox flag arrives as a number; any non-zero value turns it on.
    settings.webSandbox = TESSAM_WEB_SANDBOX != 0;
    return settings;
}

void runHost(const BuildSettings& settings) {
    // The gateway can move at run time (another port, another machine) without a new build.
    const char* configured = std::getenv("TESSAM_GATEWAY_URL");
    // A variable that is set but empty counts as unset, so the build's gatewayUrl is used.
    const std::string gatewayUrl =
        configured != nullptr && *configured != '\0' ? configured : settings.gatewayUrl;
    std::optional<GatewayAddress> gateway;
    // An empty address leaves gateway unset: no gateway origin in the policy, no address script,
    // and the build's gatewayHost feeds the wss source.
    if (!gatewayUrl.empty()) {
        gateway = parseGatewayAddress(gatewayUrl);
        if (!gateway)
            fatal(
                "the gateway address must look like http://host:port or https://host/path, not \"" +
                gatewayUrl + "\" (TESSAM_GATEWAY_URL)");
    }
    // Function statics, because the shell callbacks, the detached control thread and the update
    // timer go on using them; runHost ends with exit, so they last the whole process.
    static const AssetTable table(builtInAssets());
    static const AssetServer assets(table, gateway ? gateway->host : settings.gatewayHost,
                                    gateway ? gateway->origin : std::string(),
                                    settings.extraConnect);
    static RunState run;
    static const std::unique_ptr<Shell> shell = Shell::createGtk();

    const bool dev = !settings.devServerUrl.empty();
    const std::string origin = dev ? originOf(settings.devServerUrl) : kAppOrigin;
    const DiskPlaces places{executableDirectory(), settings.projectDir};

    ShellConfig config;
    config.window.title = "Tessam \u2014 Digital Employee Center";
    config.scheme = kScheme;
    config.startUri =
        dev ? settings.devServerUrl : std::string(kAppOrigin) + "/index.html" + settings.startQuery;
    config.appOrigins = {origin};
    config.assets = dev ? nullptr : &assets;
    config.webSandbox = settings.webSandbox;
    config.developerTools = dev;
    // A fresh secret each run tags the port between the two halves of the page script.
    PageScripts scripts = pageScripts(settings.commands, makeControlToken() + makeControlToken());
    config.bridgeWorldScript = std::move(scripts.bridgeWorld);
    // The gateway script sits after the page-world script and before extraScript, so a test's
    // extra script already sees the gateway address.
    config.pageScript = scripts.pageWorld + "\n" +
                        (gateway ? gatewayAddressScript(*gateway) + "\n" : "") +
                        settings.extraScript;
    config.printToFile = settings.printToFile;
    // Messages can arrive before onStarted has built the bridge; they are answered with a
    // "starting" error and a null id instead of being dropped.
    config.onMessage = [](std::string_view uri, std::string_view message, ReplySink reply) {
        if (!run.bridge) {
            return reply(
                R"({"id":null,"ok":false,"error":{"code":"starting","message":"the host is still starting"}})");
        }
        run.bridge->handleMessage(uri, message, std::move(reply));
    };
    // Captures settings, origin and places by reference. runHost stays inside shell->run while the
    // window is open and then exits, so these locals stay in scope whenever the callback runs.
    config.onStarted = [&] {
        std::string token = settings.controlToken;
        try {
            // A token from a test build is kept; otherwise a fresh one is made, and failing to
            // make it is fatal.
            if (token.empty()) token = makeControlToken();
        } catch (const std::exception& e) {
            fatal(e.what());
        }
        // The control state and event channel are created before the bridge, which takes
        // references to both, and the bridge is in place before the control server starts.
        run.control = std::make_unique<ControlState>(std::move(token));
        BridgeOptions bridgeOptions;
        bridgeOptions.allowedOrigins = {origin};
        bridgeOptions.places = places;
        bridgeOptions.appVersion = settings.version;
        bridgeOptions.updates = makeUpdater(settings, places.executableDir, *shell);
        // Without a known executable folder, the log goes to tessam_debug.log in the working
        // directory.
        bridgeOptions.debugLog = places.executableDir.empty()
                                     ? std::filesystem::path("tessam_debug.log")
                                     : places.executableDir / "tessam_debug.log";
        run.events = std::make_unique<EventChannel>(std::vector<std::string>{origin}, *shell,
                                                    settings.events);
        run.bridge = std::make_unique<Bridge>(bridgeOptions, *run.control, *shell, *run.events,
                                              settings.commands);

        ControlOptions controlOptions;
        controlOptions.port = kControlPort;
        controlOptions.origin = origin;
        controlOptions.places = places;
        startControlServer(std::move(controlOptions), *run.control, *shell);
    };

    // Any value, even an empty one, turns the report on.
    if (std::getenv("TESSAM_REPORT_LOAD") != nullptr) {
        // The cold-start benchmark reads this line; it says nothing about the page's content.
        config.onLoaded = [] {
            // Milliseconds since the epoch; stdout is flushed at once so a reading process sees
            // the line without waiting on buffering.
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("tessam: page loaded at %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
            std::fflush(stdout);
        };
    }

    // Blocks until the window closes; a non-empty result is the shell's failure text. Exiting on
    // success as well keeps the function from returning, as its noreturn declaration requires.
    const std::string error = shell->run(config);
    if (!error.empty()) fatal("the application failed to run: " + error);
    std::exit(0);
}

} // namespace tessam
