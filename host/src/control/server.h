#pragma once
// The loopback control server: one request per connection, many connections at once on one thread
// of its own (poll). ControlHandler holds the routes and works on request text; ControlServer owns
// the sockets.
#include "control/protocol.h"
#include "control/state.h"
#include "files/disk_files.h"
#include "shell/script_sink.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tessam {

struct ControlOptions {
    uint16_t port = 1738;
    std::string origin; // the interface's own origin, for Access-Control-Allow-Origin
    DiskPlaces places;  // where outline files are looked for
    std::filesystem::path controlLog = "control_debug.log";
    // How long a client may take to send its request, and again to read the answer.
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
    // Connections held at once; beyond it new ones wait in the backlog until a slot frees.
    static constexpr size_t kMaxClients = 128;
    static constexpr int kBacklog = 64;

    // Binds 127.0.0.1:port (0 picks a free port), and [::1] on the same port where the system
    // has it; on failure of the first gives the system's error text.
    static std::variant<std::unique_ptr<ControlServer>, std::string>
    bind(ControlOptions options, ControlState& state, ScriptSink& sink);
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    uint16_t port() const { return port_; }
    // Whether [::1]:port is held too.
    bool holdsIpv6Loopback() const { return listeners_[1] >= 0; }
    // Serves connections until stop() is called.
    void serve();
    // Wakes serve() and makes it return; safe from another thread.
    void stop();

private:
    struct Client {
        int fd;
        std::chrono::steady_clock::time_point deadline; // for the request
        std::string reply;                              // empty while the request is awaited
        size_t sent;
        std::chrono::steady_clock::time_point writeDeadline;
    };

    ControlServer(ControlOptions options, ControlState& state, ScriptSink& sink,
                  std::array<int, 2> listeners, std::array<int, 2> wake, uint16_t port);
    static std::string readRequest(int fd);
    void answer(Client& c, const std::string& request);
    // Sends what the socket takes now; true once the client is finished with.
    static bool sendSome(Client& c);

    ControlOptions options_;
    ControlHandler handler_;
    std::array<int, 2> listeners_; // IPv4 loopback, IPv6 loopback (-1 when not held)
    std::array<int, 2> wake_;      // a pipe: stop() writes, serve() wakes
    std::vector<Client> clients_;
    uint16_t port_;
    std::atomic<bool> stopping_{false};
};

} // namespace tessam
