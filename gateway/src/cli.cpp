#include "cli.hpp"

#include <charconv>

namespace tessam {

const char* usage() {
    return "usage: tessam-gateway [--port N] [--db PATH|:memory: | --data-dir DIR]\n"
           "                      [--cors-origins A,B,...] [--app-origin ORIGIN]\n"
           "                      [--test-clock] [--png-text-recognizer]\n";
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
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

std::string defaultDataDir(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && *xdgDataHome) return std::string(xdgDataHome) + "/tessam-gateway";
    return std::string(home && *home ? home : ".") + "/.local/share/tessam-gateway";
}

Parsed parseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto& a = args[i];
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
            cl.corsOrigins = splitList(v);
        } else if (a == "--app-origin") {
            if (!value(cl.appOrigin)) return {std::nullopt, "--app-origin needs an origin"};
        } else if (a == "--test-clock") {
            cl.testClock = true;
        } else if (a == "--png-text-recognizer") {
            cl.pngTextRecognizer = true;
        } else {
            return {std::nullopt, "unknown option " + a};
        }
    }
    if (!cl.dbPath.empty() && !cl.dataDir.empty())
        return {std::nullopt, "--db and --data-dir exclude each other"};
    return {cl, {}};
}

} // namespace tessam
