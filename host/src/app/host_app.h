#pragma once
// The host's run operation: the built-in configuration, the shell, the start-up step and the
// control server thread.
#include <string>

namespace tessam {

struct BuildSettings {
    std::string gatewayHost;  // the wss source of the content policy
    std::string projectDir;   // the web project's folder on the build machine
    std::string devServerUrl; // non-empty in development builds
    bool webSandbox = true;
    std::string startQuery; // test builds only: appended to the start page's address
};

// Never returns normally; exits the process when the window closes or on a fatal error.
[[noreturn]] void runHost(const BuildSettings& settings);

} // namespace tessam
