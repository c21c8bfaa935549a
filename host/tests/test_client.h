#pragma once
// A plain loopback client for the tests: connect, send, read until the server closes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessam::testing {

// A connected socket, closed with the object.
class Connection {
public:
    explicit Connection(uint16_t port);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    bool send(std::string_view bytes);
    // Everything until the peer closes; none when `timeoutMs` passes first.
    std::optional<std::string> readAll(int timeoutMs);
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// One request, one answer (none on time-out).
std::optional<std::string> exchange(uint16_t port, std::string_view request, int timeoutMs = 10000);

// True when something accepts connections on 127.0.0.1:port.
bool isListening(uint16_t port);

} // namespace tessam::testing
