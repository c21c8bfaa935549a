// The command line, parsed without side effects so that tests can feed it argument lists.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tessam {

struct CommandLine {
    int port = 8787;
    std::string dbPath; // ":memory:" or a file; empty = <dataDir>/gateway.sqlite3
    std::string dataDir;
    std::vector<std::string> corsOrigins;
    std::string appOrigin = "tessam://app";
    bool testClock = false;
    bool pngTextRecognizer = false;
    bool help = false;
};

struct Parsed {
    std::optional<CommandLine> options;
    std::string error;
};

Parsed parseCommandLine(const std::vector<std::string>& args);
std::string defaultDataDir(const char* xdgDataHome, const char* home);
std::vector<std::string> splitList(const std::string& text);
const char* usage();

} // namespace tessam
