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
// Makes the data folder (and its parents) when missing and keeps it to its owner (0700): it holds
// the database with the token signing secret. A folder of ours that others may enter is closed to
// them; another user's such folder is refused. Answers an error text, or empty text when usable.
std::string prepareDataDir(const std::string& dir);
const char* usage();

} // namespace tessam
