#include "control/server.h"

#include "base/text.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace tessam {

using control::Response;
using control::Route;

namespace {
Response text(std::string status, std::string body) {
    return {std::move(status), "text/plain", std::move(body)};
}
Response json(std::string status, std::string body) {
    return {std::move(status), "application/json", std::move(body)};
}
} // namespace

std::string ControlHandler::answer(std::string_view request) {
    if (!control::carriesToken(request, state_.token.get())) {
        return std::string(control::kTokenRefusal);
    }
    Response response;
    switch (control::routeFor(request)) {
    case Route::OutlineFile:
        response = outlineFile(request);
        break;
    case Route::ReadView:
        response = text("200 OK", state_.view.get());
        break;
    case Route::ReadCountry: {
        const CountryRef country = state_.country.get();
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
    const std::string name =
        control::cleanFilename(control::outlineFileName(control::firstLine(request)));
    if (name.empty() || name.find("..") != std::string::npos) {
        return text("403 Forbidden", "Invalid filename");
    }
    if (auto content = readFirstUtf8(outlineCandidates(options_.places, name))) {
        return json("200 OK", std::move(*content));
    }
    return text("404 Not Found", "File not found: " + name);
}

Response ControlHandler::setView(std::string_view request) {
    const auto body = control::requestBody(request);
    if (!body) return text("400 Bad Request", "no body");
    if (!control::isAcceptedViewName(*body)) {
        return text("400 Bad Request", "Invalid view: " + std::string(*body));
    }
    state_.view.set(std::string(*body));
    if (sink_.hasMainView()) sink_.evaluateInMainView(control::setViewScript(*body));
    return text("200 OK", "ok");
}

Response ControlHandler::setCountry(std::string_view request) {
    const std::string_view line = control::firstLine(request);
    // The query may carry the control token: the log gets the path only, and the values below.
    log("POST received: " + std::string(line.substr(0, line.find('?'))));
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
    const auto parsed = nlohmann::json::parse(*body, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) return text("400 Bad Request", "invalid json");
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

void ControlHandler::log(std::string_view message) {
    replaceFile(options_.controlLog, message);
}

std::variant<std::unique_ptr<ControlServer>, std::string>
ControlServer::bind(ControlOptions options, ControlState& state, ScriptSink& sink) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string(std::strerror(errno));
    // Connections we closed linger in TIME_WAIT for a minute; without this a host restarted in
    // that minute would run without its control channel. A second live server still cannot bind.
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(options.port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        std::string error = std::strerror(errno);
        ::close(fd);
        return error;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return std::unique_ptr<ControlServer>(
        new ControlServer(std::move(options), state, sink, fd, ntohs(addr.sin_port)));
}

ControlServer::ControlServer(ControlOptions options, ControlState& state, ScriptSink& sink, int fd,
                             uint16_t port)
    : options_(std::move(options)), handler_(options_, state, sink), fd_(fd), port_(port) {}

ControlServer::~ControlServer() {
    ::close(fd_);
}

void ControlServer::stop() {
    stopping_ = true;
    ::shutdown(fd_, SHUT_RDWR); // wakes a blocked accept()
}

void ControlServer::serve() {
    while (!stopping_) {
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        serveOne(client);
        ::close(client);
    }
}

void ControlServer::serveOne(int client) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(options_.ioTimeout.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((options_.ioTimeout.count() % 1000) * 1000);
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);

    // One read into a zero-filled buffer is the whole request, by design of the protocol. NUL
    // bytes decode to themselves, so only the bytes received need decoding before the padding.
    std::vector<char> buffer(control::kReadBufferSize, '\0');
    const ssize_t got = ::recv(client, buffer.data(), buffer.size(), 0);
    const size_t received = got > 0 ? static_cast<size_t>(got) : 0;
    std::string request = decodeUtf8Lossy(std::string_view(buffer.data(), received));
    request.append(buffer.size() - received, '\0');
    const std::string reply = handler_.answer(request);

    size_t sent = 0;
    while (sent < reply.size()) {
        const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
}

} // namespace tessam
