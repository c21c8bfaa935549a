/*
 * Serves the loopback control channel. ControlHandler turns one request text into answer bytes: it
 * checks the token, routes, reads or replaces the shared view and country state, and pushes
 * scripts into the main view through the sink. ControlServer binds the listeners and runs a poll
 * loop on one thread. Each client goes from reading, to holding its answer, to sending it, and is
 * then closed. stop() sets a flag and writes to a pipe, so the poll wakes and serve() returns.
 */
#include "control/server.h"

#include "base/text.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tessam {

using control::Response;
using control::Route;

namespace {
// The two helpers differ only in content type.
Response text(std::string status, std::string body) {
    return {std::move(status), "text/plain", std::move(body)};
}
Response json(std::string status, std::string body) {
    return {std::move(status), "application/json", std::move(body)};
}
} // namespace

std::string ControlHandler::answer(std::string_view request) {
    // The refusal comes before routing, so without the token no route runs, not even a file read.
    // It also skips serialize, so it carries no CORS header.
    if (!control::carriesToken(request, state_.token.get())) {
        return std::string(control::kTokenRefusal);
    }
    Response response;
    switch (control::routeFor(request)) {
    case Route::OutlineFile:
        response = outlineFile(request);
        break;
    case Route::ReadView:
        // The view reads "home" until a set-view request succeeds.
        response = text("200 OK", state_.view.get());
        break;
    case Route::ReadCountry: {
        const CountryRef country = state_.country.get();
        // An empty name means no country has been set, which is answered with 404 and "{}".
        response = country.name.empty()
                       ? json("404 Not Found", "{}")
                       : json("200 OK", control::countryBody(country.name, country.iso2));
        break;
    }
    case Route::SetView:
        response = setView(request);
        break;
    case Route::SetCountry:
        response = setCountry(request);
        break;
    case Route::NotFound:
        response = text("404 Not Found", "not found");
        break;
    }
    return control::serialize(response, options_.origin);
}

Response ControlHandler::outlineFile(std::string_view request) {
    // Cleaning removes "/", but "." survives. For example, "../x.json" becomes "..x.json", which
    // the ".." test then refuses.
    const std::string name =
        control::cleanFilename(control::outlineFileName(control::firstLine(request)));
    if (name.empty() || name.find("..") != std::string::npos) {
        return text("403 Forbidden", "Invalid filename");
    }
    // The first candidate that reads as valid UTF-8 is served; later ones are not tried.
    if (auto content = readFirstUtf8(outlineCandidates(options_.places, name))) {
        return json("200 OK", std::move(*content));
    }
    return text("404 Not Found", "File not found: " + name);
}

Response ControlHandler::setView(std::string_view request) {
    const auto body = control::requestBody(request);
    if (!body) return text("400 Bad Request", "no body");
    // The body has already been trimmed, so "globe\n" is accepted as "globe".
    if (!control::isAcceptedViewName(*body)) {
        return text("400 Bad Request", "Invalid view: " + std::string(*body));
    }
    // State is stored before the script runs, so a later view read sees it even when no main view
    // exists.
    state_.view.set(std::string(*body));
    if (sink_.hasMainView()) sink_.evaluateInMainView(control::setViewScript(*body));
    return text("200 OK", "ok");
}

Response ControlHandler::setCountry(std::string_view request) {
    const std::string_view line = control::firstLine(request);
    // The query may carry the control token: the log gets the path only, and the values below.
    log("POST received: " + std::string(line.substr(0, line.find('?'))));
    // Query values take priority. The JSON body is read only when the query gives no name.
    std::string name = control::queryValue(line, "name");
    std::string iso2 = control::queryValue(line, "iso2");
    log("POST: name='" + name + "' iso2='" + iso2 + "'");

    if (!name.empty()) {
        state_.country.set({name, iso2});
        const std::string script = control::clickCountryScript(name, iso2);
        if (!sink_.hasMainView()) {
            log("eval: no webview window");
        } else {
            const EvalHandoff handoff = sink_.evaluateInMainView(script);
            log(handoff.delivered ? "eval OK: " + script : "eval ERR: " + handoff.error);
        }
        return json("200 OK", control::countryBody(name, iso2));
    }

    const auto body = control::requestBody(request);
    if (!body) return text("400 Bad Request", "no body");
    // Parsing does not throw; bad JSON comes back discarded and is answered with 400.
    const auto parsed = nlohmann::json::parse(*body, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return text("400 Bad Request", "invalid json");
    // A missing or non-string member becomes empty. So {"name":1} stores an empty country and
    // still answers 200, and a later country read then gives 404.
    const auto member = [&](const char* key) {
        if (parsed.is_object() && parsed.contains(key) && parsed[key].is_string()) {
            return parsed[key].get<std::string>();
        }
        return std::string{};
    };
    name = member("name");
    iso2 = member("iso2");
    state_.country.set({name, iso2});
    if (sink_.hasMainView()) sink_.evaluateInMainView(control::clickCountryScript(name, iso2));
    return json("200 OK", control::countryBody(name, iso2));
}

// Each message replaces the file, so the log holds only the last line written.
void ControlHandler::log(std::string_view message) {
    replaceFile(options_.controlLog, message);
}

namespace {

// The IPv6 loopback on the same port. Clients that resolve "localhost" may try [::1] first; if
// another local user could listen there, those clients would hand that user the token. Holding
// it ourselves closes that door; a system without IPv6 has no such door.
int bindIpv6Loopback(uint16_t port) {
    // V6ONLY keeps this socket to IPv6, so it binds beside the IPv4 listener on the same port. On
    // any failure, -1 is stored and that listener is never polled for input.
    const int fd = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    sockaddr_in6 addr{};
    addr.sin6_family = AF_INET6;
    addr.sin6_port = htons(port);
    addr.sin6_addr = in6addr_loopback;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, ControlServer::kBacklog) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::variant<std::unique_ptr<ControlServer>, std::string>
ControlServer::bind(ControlOptions options, ControlState& state, ScriptSink& sink) {
    // Non-blocking from the start, so accept4 in serve() returns at once when the backlog is
    // empty.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return std::string(std::strerror(errno));
    // Connections we closed linger in TIME_WAIT for a minute; without this a host restarted in
    // that minute would run without its control channel. A second live server still cannot bind.
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(options.port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fd, kBacklog) != 0) {
        std::string error = std::strerror(errno);
        ::close(fd);
        return error;
    }
    // This reads back the port the system chose when options.port is 0; the IPv6 listener is then
    // bound to the same number.
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    const uint16_t port = ntohs(addr.sin_port);
    int wake[2];
    // The wake pipe is non-blocking, so stop() can never block on its write.
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::string error = std::strerror(errno);
        ::close(fd);
        return error;
    }
    // The constructor is private, so a server exists only with its IPv4 listener and pipe already
    // set up.
    return std::unique_ptr<ControlServer>(new ControlServer(
        std::move(options), state, sink, {fd, bindIpv6Loopback(port)}, {wake[0], wake[1]}, port));
}

// options_ is declared before handler_, so handler_ refers to the member copy and not to the
// moved-from argument.
ControlServer::ControlServer(ControlOptions options, ControlState& state, ScriptSink& sink,
                             std::array<int, 2> listeners, std::array<int, 2> wake, uint16_t port)
    : options_(std::move(options)), handler_(options_, state, sink), listeners_(listeners),
      wake_(wake), port_(port) {}

// Clients still open at destruction are closed here, and an unheld listener (-1) is skipped.
ControlServer::~ControlServer() {
    for (const Client& c : clients_)
        ::close(c.fd);
    for (const int fd : listeners_)
        if (fd >= 0) ::close(fd);
    ::close(wake_[0]);
    ::close(wake_[1]);
}

void ControlServer::stop() {
    // The flag is set before the write, so serve() sees it as soon as poll returns.
    stopping_ = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1); // wakes poll()
}

// One thread, no blocking calls: a client that sends nothing, or stops reading, holds only its
// own slot until its time-out, and never the callers behind it.
void ControlServer::serve() {
    using Clock = std::chrono::steady_clock;
    std::vector<pollfd> fds;
    while (!stopping_) {
        fds.clear();
        fds.push_back({wake_[0], POLLIN, 0});
        // When full, the listeners are polled with no events, so new connections wait in the
        // backlog.
        const bool full = clients_.size() >= kMaxClients;
        for (const int fd : listeners_)
            fds.push_back({fd, static_cast<short>(fd >= 0 && !full ? POLLIN : 0), 0});
        for (const Client& c : clients_)
            fds.push_back({c.fd, static_cast<short>(c.reply.empty() ? POLLIN : POLLOUT), 0});

        auto now = Clock::now();
        // -1 waits with no limit when there are no clients. Otherwise the wait runs to the nearest
        // deadline, rounded up: deadlines 1200.4 ms and 2999 ms away give 1201.
        int wait = -1;
        for (const Client& c : clients_) {
            const auto until = c.reply.empty() ? c.deadline : c.writeDeadline;
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now);
            const int ms = static_cast<int>(std::max<int64_t>(0, left.count()));
            wait = wait < 0 ? ms : std::min(wait, ms);
        }
        // EINTR just starts another round; any other poll error ends serve().
        if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR) break;
        if (stopping_) break;

        now = Clock::now();
        // Clients first (their slots follow the wake pipe and the listeners), then new connections.
        for (size_t i = clients_.size(); i-- > 0;) {
            Client& c = clients_[i];
            const short events = fds[1 + listeners_.size() + i].revents;
            bool done = false;
            // A hang-up or error also triggers the read, which then gets nothing and is answered
            // as an empty request.
            if (c.reply.empty() && (events & (POLLIN | POLLHUP | POLLERR))) {
                answer(c, readRequest(c.fd));
            } else if (c.reply.empty() && now >= c.deadline) {
                // Silence until the time-out reads as an empty request, as a blocking read would.
                answer(c, readRequest(-1));
            }
            if (!c.reply.empty()) {
                // sendSome returns true once everything is sent or the send failed.
                if (events & POLLOUT) done = sendSome(c);
                if (events & (POLLHUP | POLLERR)) done = true;
                // A client that does not take its answer before writeDeadline is dropped.
                if (!done && now >= c.writeDeadline) done = true;
            }
            if (done) {
                ::close(c.fd);
                clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        for (size_t l = 0; l < listeners_.size(); ++l) {
            if (!(fds[1 + l].revents & POLLIN)) continue;
            // Accepting stops at the limit or when accept4 fails, which includes an empty backlog.
            while (clients_.size() < kMaxClients) {
                const int client = ::accept4(listeners_[l], nullptr, nullptr,
                                             SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (client < 0) break;
                // The fields are fd, the request deadline, an empty reply, nothing sent, and a
                // write deadline that answer() sets.
                clients_.push_back({client, now + options_.ioTimeout, {}, 0, {}});
            }
        }
    }
}

std::string ControlServer::readRequest(int fd) {
    // One read into a zero-filled buffer is the whole request, by design of the protocol. NUL
    // bytes decode to themselves, so only the bytes received need decoding before the padding.
    std::vector<char> buffer(control::kReadBufferSize, '\0');
    // fd -1 reads nothing, which gives an all-NUL request.
    const ssize_t got = fd >= 0 ? ::recv(fd, buffer.data(), buffer.size(), 0) : 0;
    const size_t received = got > 0 ? static_cast<size_t>(got) : 0;
    std::string request = decodeUtf8Lossy(std::string_view(buffer.data(), received));
    // The padding keeps the text ending in the zero fill the protocol functions expect; decoding
    // can make the result longer than the buffer.
    request.append(buffer.size() - received, '\0');
    return request;
}

void ControlServer::answer(Client& c, const std::string& request) {
    c.reply = handler_.answer(request);
    // The write deadline runs from when the answer is ready, not from when the connection was
    // accepted.
    c.writeDeadline = std::chrono::steady_clock::now() + options_.ioTimeout;
    if (c.reply.empty()) c.reply = " "; // never happens; keeps "empty" meaning "still reading"
}

bool ControlServer::sendSome(Client& c) {
    while (c.sent < c.reply.size()) {
        const ssize_t n =
            ::send(c.fd, c.reply.data() + c.sent, c.reply.size() - c.sent, MSG_NOSIGNAL);
        // When the socket is full, the client is kept and polled again for POLLOUT.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
        // An error or a zero-byte send ends the client.
        if (n <= 0) return true;
        c.sent += static_cast<size_t>(n);
    }
    return true;
}

} // namespace tessam
