/*
 * Turns the gateway's arguments into a CommandLine or an error message, and prepares the data
 * folder. parseCommandLine checks each option's value as it reads it and the rules between options
 * once all are read. prepareDataDir creates the folder and makes it private to the current user
 * before the token signing secret is kept there.
 */
#include "cli.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tessam {

const char* usage() {
    return "usage: tessam-gateway [--port N] [--db PATH|:memory: | --data-dir DIR]\n"
           "                      [--cors-origins A,B,...] [--app-origin ORIGIN]\n"
           "                      [--test-clock] [--png-text-recognizer]\n";
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // `<=` also reads the part after a final comma. Empty or blank parts are dropped, so "a, b,,"
    // gives ["a","b"] and "" gives an empty list.
    while (start <= text.size()) {
        auto end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        auto item = text.substr(start, end - start);
        auto b = item.find_first_not_of(' ');
        auto e = item.find_last_not_of(' ');
        if (b != std::string::npos) out.push_back(item.substr(b, e - b + 1));
        start = end + 1;
    }
    return out;
}

// Uses XDG_DATA_HOME when it is set and non-empty, then HOME, then the current folder.
std::string defaultDataDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && *xdgDataHome) return std::string(xdgDataHome) + "/tessam-gateway";
    return std::string(home && *home ? home : ".") + "/.local/share/tessam-gateway";
}

std::string prepareDataDir(const std::string& dir) {
    std::error_code ec;
    // `made` is true only when this call created the folder, and it decides below whether the
    // change is reported.
    const bool made = std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create data folder " + dir + ": " + ec.message();
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        return "cannot read data folder " + dir + ": " + std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "data folder " + dir + " is not a folder";
    // A folder with no group or other permission bits passes untouched.
    if ((st.st_mode & 077) == 0) return {};
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    // A folder owned by someone else that is open to others is refused, since this process would
    // not keep it private by changing its mode.
    if (st.st_uid != ::geteuid())
        return "data folder " + dir + " belongs to another user and others may open it (mode " +
               mode + "); it would hold the token signing secret, so use a folder of your own";
    if (::chmod(dir.c_str(), 0700) != 0)
        return "cannot make data folder " + dir + " private: " + std::strerror(errno);
    // A folder just created is made private silently. Only an existing folder that was open gets a
    // notice.
    if (!made)
        std::fprintf(stderr, "data folder %s was open to other users (mode %s); it is now 0700\n",
                     dir.c_str(), mode);
    return {};
}

Parsed parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& a = args[i];
        // Consumes the next argument as this option's value by advancing the loop's index, and
        // fails when none is left.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            cl.help = true;
        } else if (a == "--port") {
            if (!value(v)) return {std::nullopt, "--port needs a value"};
            int port = -1;
            // The whole value must be a number, so "80x" is rejected. Port 0 is allowed.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), port);
            if (ec != std::errc() || p != v.data() + v.size() || port < 0 || port > 65535)
                return {std::nullopt, "--port must be a number from 0 to 65535"};
            cl.port = port;
        } else if (a == "--db") {
            if (!value(cl.dbPath) || cl.dbPath.empty()) return {std::nullopt, "--db needs a path"};
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir) || cl.dataDir.empty())
                return {std::nullopt, "--data-dir needs a folder"};
        } else if (a == "--cors-origins") {
            if (!value(v)) return {std::nullopt, "--cors-origins needs a list"};
            // An empty list is accepted and leaves no origins.
            cl.corsOrigins = splitList(v);
        } else if (a == "--app-origin") {
            // An empty origin is accepted here.
            if (!value(cl.appOrigin)) return {std::nullopt, "--app-origin needs an origin"};
        } else if (a == "--test-clock") {
            cl.testClock = true;
        } else if (a == "--png-text-recognizer") {
            cl.pngTextRecognizer = true;
        } else {
            return {std::nullopt, "unknown option " + a};
        }
    }
    // Checked after every argument is read, so the order of --db and --data-dir does not matter.
    if (!cl.dbPath.empty() && !cl.dataDir.empty())
        return {std::nullopt, "--db and --data-dir exclude each other"};
    return {cl, {}};
}

} // namespace tessam
