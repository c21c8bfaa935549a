/*
 * Implements a cpp-httplib Stream over a raw socket that tracks which phase of a request it is in
 * and holds a deadline for the whole head, then for the whole body. LimitedServer drives one
 * ConnectionStream per socket: awaitRequest waits for the next request and starts the head
 * deadline, the library then reads through read(), and handedOut watches the bytes handed over for
 * the blank line that ends the head. At that point the body deadline starts and the stream decides
 * whether a body follows. Bytes left in the buffer after a body-less request stay there for the
 * next request on the connection.
 */
#include "http/connection.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tessam::http {

namespace {
// Waits for the socket up to `wait`; > 0 ready, 0 time-out, < 0 failure.
int waitFor(int sock, short events, std::chrono::milliseconds wait) {
    pollfd p{sock, events, 0};
    for (;;) {
        const int rc = ::poll(&p, 1, static_cast<int>(std::max<long long>(0, wait.count())));
        // A signal that interrupts poll restarts it with the full wait again, not the remainder.
        if (rc < 0 && errno == EINTR) continue;
        return rc;
    }
}

// Only the text is lowered, so prefix must already be lowercase, as every caller passes it.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// A request carries a body only when its head says so (Content-Length or Transfer-Encoding); the
// library would otherwise wait for the client to close, and answer 400 when it does not.
bool announcesBody(std::string_view head) {
    // The search starts after the first CRLF, so the request line is skipped and each header is
    // tested from its start.
    std::size_t at = head.find("\r\n");
    while (at != std::string_view::npos && at + 2 < head.size()) {
        const auto line = head.substr(at + 2);
        if (startsWithNoCase(line, "content-length:") ||
            startsWithNoCase(line, "transfer-encoding:"))
            return true;
        at = head.find("\r\n", at + 2);
    }
    return false;
}

// For families other than IPv4 and IPv6, ip is left empty and port untouched.
void describe(const sockaddr_storage& addr, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
        ::inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
        ::inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    ip = text;
}

// At most this many head bytes are kept for the body check; longer heads are still read but not
// stored.
constexpr std::size_t kHeadKept = 64 * 1024;
} // namespace

bool ConnectionStream::awaitRequest(const std::function<bool()>& stopping) {
    // Per-request state is reset here, but expired_ is not, because a connection that expired is
    // not used again.
    phase_ = Phase::Head;
    head_.clear();
    noBody_ = false;
    // Bytes already buffered, such as a pipelined next request, mean a request has started, so
    // there is no wait.
    if (begin_ == end_) {
        // In short slices, so that a server that is stopping does not wait for idle clients.
        const auto until = Clock::now() + limits_.keepAliveIdle;
        for (;;) {
            if (stopping()) return false;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0) return false;
            const int rc = waitFor(sock_, POLLIN, std::min(left, std::chrono::milliseconds(100)));
            if (rc < 0) return false;
            if (rc > 0) break;
        }
    }
    deadline_ = Clock::now() + limits_.head;
    return true;
}

bool ConnectionStream::fill() {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    // Passing the deadline marks the stream expired, and process_and_close_socket then closes the
    // connection.
    if (left.count() <= 0) {
        expired_ = true;
        return false;
    }
    const int rc = waitFor(sock_, POLLIN, std::min(left, limits_.perRead));
    // A poll time-out counts as expiry only once the whole-phase deadline has passed; a pause
    // longer than perRead alone only fails this read.
    if (rc <= 0) {
        if (rc == 0 && Clock::now() >= deadline_) expired_ = true;
        return false;
    }
    ssize_t n;
    do {
        n = ::recv(sock_, buffer_, sizeof buffer_, 0);
    } while (n < 0 && errno == EINTR);
    // 0 means the client closed the connection; both that and an error end the read.
    if (n <= 0) return false;
    begin_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
}

void ConnectionStream::handedOut(const char* bytes, std::size_t n) {
    if (phase_ != Phase::Head) return;
    for (std::size_t i = 0; i < n; ++i) {
        if (head_.size() < kHeadKept) head_.push_back(bytes[i]);
        // The head ends with an empty line.
        if (head_.size() >= 4 && head_.compare(head_.size() - 4, 4, "\r\n\r\n") == 0) {
            phase_ = Phase::Body;
            deadline_ = Clock::now() + limits_.body;
            // noBody_ is set only when the whole head was kept; with a truncated head an
            // announcement may have been dropped, so body reads stay possible.
            noBody_ = head_.size() < kHeadKept && !announcesBody(head_);
            return;
        }
    }
}

ssize_t ConnectionStream::read(char* ptr, size_t size) {
    // What follows a head without a body belongs to the next request.
    if (noBody_) return 0;
    if (begin_ == end_ && !fill()) return -1;
    std::size_t n = std::min(size, end_ - begin_);
    // The head goes out a byte at a time (the library reads it so), so its end is seen exactly.
    if (phase_ == Phase::Head) n = std::min<std::size_t>(n, 1);
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    handedOut(ptr, n);
    return static_cast<ssize_t>(n);
}

bool ConnectionStream::is_readable() const {
    if (noBody_) return false;
    if (begin_ != end_) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
    return left.count() > 0 && waitFor(sock_, POLLIN, std::min(left, limits_.perRead)) > 0;
}

bool ConnectionStream::is_writable() const {
    return waitFor(sock_, POLLOUT, limits_.write) > 0;
}

ssize_t ConnectionStream::write(const char* ptr, size_t size) {
    if (!is_writable()) return -1;
    ssize_t n;
    do {
        // MSG_NOSIGNAL keeps a departed client from raising SIGPIPE; the failure is returned as an
        // error instead.
        n = ::send(sock_, ptr, size, MSG_NOSIGNAL);
    } while (n < 0 && errno == EINTR);
    return n;
}

void ConnectionStream::get_remote_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        describe(addr, ip, port);
}

void ConnectionStream::get_local_ip_and_port(std::string& ip, int& port) const {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        describe(addr, ip, port);
}

bool LimitedServer::process_and_close_socket(int sock) {
    ConnectionStream stream(sock, limits_);
    bool ok = false;
    // Serves at most keep_alive_max_count_ requests, and the last one is told to close the
    // connection (left == 1).
    for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
        if (svr_sock_ == INVALID_SOCKET) break;
        // Stopping is seen as the listening socket becoming invalid, checked every 100 ms while
        // the connection is idle.
        if (!stream.awaitRequest([this] { return svr_sock_ == INVALID_SOCKET; })) break;
        bool closed = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        // Reuse ends after a failed or closing request, an expired deadline or a head that never
        // completed, since the rest of the stream can no longer be parsed reliably.
        if (!ok || closed || stream.expired() || !stream.headComplete()) break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

} // namespace tessam::http
