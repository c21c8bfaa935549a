// One client connection as the server reads it: buffered socket reads with a time limit for the
// whole head of a request and another for its body.
//
// The library's own read time-out applies to each read, so a client that sends one byte every few
// seconds would keep a worker thread for as long as it liked; here the whole head (or body) must
// arrive within its limit, whatever the pace, and the connection is closed when it does not.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <httplib.h>
#include <string>

namespace tessam::http {

struct ConnectionLimits {
    std::chrono::milliseconds perRead{5000};      // no byte for this long: the read fails
    std::chrono::milliseconds write{5000};        // the client takes no byte for this long
    std::chrono::milliseconds head{10000};        // request line and headers, all of them
    std::chrono::milliseconds body{30000};        // the whole body
    std::chrono::milliseconds keepAliveIdle{5000}; // between requests
};

class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int sock, ConnectionLimits limits) : sock_(sock), limits_(limits) {}

    // Waits until the next request starts (true) or the connection idles out or `stopping` says
    // so (false). A request's time limits start when this returns true.
    bool awaitRequest(const std::function<bool()>& stopping);
    // True once a request ran past its head or body limit; the connection must not be reused.
    bool expired() const { return expired_; }
    // False when the last request was answered before its head was even complete (a malformed
    // request line or header): what follows on the connection cannot be trusted to be a request.
    bool headComplete() const { return phase_ == Phase::Body; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    int socket() const override { return sock_; }

private:
    using Clock = std::chrono::steady_clock;
    enum class Phase { Head, Body };
    void handedOut(const char* bytes, std::size_t n);
    bool fill();

    int sock_;
    ConnectionLimits limits_;
    char buffer_[16384];
    std::size_t begin_ = 0, end_ = 0;
    Phase phase_ = Phase::Head;
    Clock::time_point deadline_{};
    std::string head_;      // the head so far, to see whether a body follows
    bool noBody_ = false;   // the head announced no body: reads end here
    bool expired_ = false;
};

// A cpp-httplib server whose connections are read through ConnectionStream.
class LimitedServer : public httplib::Server {
public:
    void setLimits(ConnectionLimits limits) { limits_ = limits; }

private:
    bool process_and_close_socket(int sock) override;
    ConnectionLimits limits_;
};

} // namespace tessam::http
