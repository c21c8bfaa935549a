#pragma once
// The host's run operation: the built-in configuration, the shell, the start-up step and the
// control server thread.
#include "bridge/commands.h"
#include "bridge/events.h"

#include <string>
#include <vector>

namespace tessam {

struct BuildSettings {
    std::string version;         // the application version, "0.1.1"
    std::string updateBaseUrl;   // the update base address; the manifest is <base>/latest.json
    std::string updatePublicKey; // base64 of the minisign public key text updates are signed with
    std::string updateCaFile;    // test builds only: the update host's certificate authority
    std::string gatewayHost;     // the wss source of the content policy
    // The gateway address handed to the interface; empty leaves the interface's own setting.
    // TESSAM_GATEWAY_URL in the environment replaces it at run time.
    std::string gatewayUrl;
    std::string projectDir;   // the web project's folder on the build machine
    std::string devServerUrl; // non-empty in development builds
    bool webSandbox = true;
    std::string startQuery;   // test builds only: appended to the start page's address
    std::string controlToken; // test builds only: this token instead of a fresh one
    std::string printToFile;  // test builds only: print requests write this PDF, no dialog
    std::string extraScript;  // test builds only: runs after the page script, at document start
    std::string extraConnect; // test builds only: further connect sources of the content policy
    // What the page may call and hear; a test build adds rows of its own.
    std::vector<Command> commands{hostCommands().begin(), hostCommands().end()};
    std::vector<EventSpec> events{hostEvents().begin(), hostEvents().end()};
};

// The settings this executable was built with (the CMake cache settings).
BuildSettings builtInSettings();

// Never returns normally; exits the process when the window closes or on a fatal error.
[[noreturn]] void runHost(const BuildSettings& settings);

} // namespace tessam
