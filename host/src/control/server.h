#pragma once
// The loopback control server: one request per connection, one connection at a time, on its own
// thread. ControlHandler holds the routes and works on request text; ControlServer owns the socket.
#include "control/protocol.h"
#include "control/state.h"
#include "files/disk_files.h"
#include "shell/script_sink.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>

namespace tessam {

struct ControlOptions {
    uint16_t port = 1738;
    std::string origin; // the interface's own origin, for Access-Control-Allow-Origin
    DiskPlaces places;  // where outline files are looked for
    std::filesystem::path controlLog = "control_debug.log";
    // A client that sends nothing (or stops reading) must not hold the single serving thread.
    std::chrono::milliseconds ioTimeout{3000};
};

class ControlHandler {
public:
    ControlHandler(const ControlOptions& options, ControlState& state, ScriptSink& sink)
        : options_(options), state_(state), sink_(sink) {}
    // The complete answer bytes for one request text (the decoded read buffer).
    std::string answer(std::string_view request);

private:
    control::Response outlineFile(std::string_view request);
    control::Response setView(std::string_view request);
    control::Response setCountry(std::string_view request);
    void log(std::string_view message);

    const ControlOptions& options_;
    ControlState& state_;
    ScriptSink& sink_;
};

class ControlServer {
public:
    // Binds 127.0.0.1:port (0 picks a free port); on failure gives the system's error text.
    static std::variant<std::unique_ptr<ControlServer>, std::string>
    bind(ControlOptions options, ControlState& state, ScriptSink& sink);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    uint16_t port() const { return port_; }
    // Serves connections until stop() is called.
    void serve();
    // Wakes serve() and makes it return; safe from another thread.
    void stop();

private:
    ControlServer(ControlOptions options, ControlState& state, ScriptSink& sink, int fd,
                  uint16_t port);
    void serveOne(int client);

    ControlOptions options_;
    ControlHandler handler_;
    int fd_;
    uint16_t port_;
    std::atomic<bool> stopping_{false};
};

} // namespace tessam
