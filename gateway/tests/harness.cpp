/*
 * Runs a gateway for one test and gives it a small JSON client. The constructor binds port 0 so a
 * free port is picked, serves on a background thread, and waits until the server is running; the
 * destructor stops it and joins the thread. Each request helper opens a new client on that port,
 * adds a bearer header when given a token, and hands the result to finish.
 */
#include "harness.hpp"

#include <stdexcept>

namespace tessam::testing {

http::Settings LiveGateway::defaults() {
    http::Settings s;
    s.dbPath = ":memory:";
    s.corsOrigins = http::defaultCorsOrigins("tessam://app");
    s.testClock = true;
    return s;
}

LiveGateway::LiveGateway(http::Settings settings)
    : gateway_(std::make_unique<http::Gateway>(std::move(settings))) {
    port_ = gateway_->bind(0);
    // A bad port throws before any thread starts, and a constructor that throws never runs the
    // destructor, so no thread is left to join.
    if (port_ <= 0) throw std::runtime_error("cannot bind a loopback port");
    thread_ = std::thread([this] { gateway_->serve(); });
    // stop() only reaches a server whose accept loop has started, so wait for that.
    while (!gateway_->running())
        std::this_thread::yield();
}

LiveGateway::~LiveGateway() {
    gateway_->stop();
    thread_.join();
}

Answer LiveGateway::finish(const httplib::Result& r) {
    if (!r) throw std::runtime_error("request failed: " + httplib::to_string(r.error()));
    Answer a;
    a.status = r->status;
    a.headers = r->headers;
    a.text = r->body;
    // Parsing with exceptions off means a body that is not JSON gives a discarded value rather
    // than a throw, and text still holds the raw body; an empty body gives null.
    a.body = r->body.empty() ? json() : json::parse(r->body, nullptr, false);
    return a;
}

namespace {
httplib::Headers auth(const std::string& token, httplib::Headers h = {}) {
    // An empty token adds no Authorization header, so the same helpers make anonymous calls.
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    return h;
}
} // namespace

Answer LiveGateway::get(const std::string& path, const std::string& token) {
    httplib::Client c("127.0.0.1", port_);
    return finish(c.Get(path.c_str(), auth(token)));
}

Answer LiveGateway::post(const std::string& path, const json& body, const std::string& token,
                         httplib::Headers extra) {
    httplib::Client c("127.0.0.1", port_);
    return finish(
        c.Post(path.c_str(), auth(token, std::move(extra)), body.dump(), "application/json"));
}

Answer LiveGateway::put(const std::string& path, const json& body, const std::string& token) {
    httplib::Client c("127.0.0.1", port_);
    return finish(c.Put(path.c_str(), auth(token), body.dump(), "application/json"));
}

Answer LiveGateway::postRaw(const std::string& path, const std::string& body) {
    httplib::Client c("127.0.0.1", port_);
    // Sends the body exactly as given and never with a token.
    return finish(c.Post(path.c_str(), body, "application/json"));
}

std::string LiveGateway::signUp(const std::string& email, const std::string& role) {
    auto a = post("/api/v1/auth/register", {{"email", email},
                                            {"password", "correct horse"},
                                            {"role", role},
                                            {"company_name", "Acme " + email},
                                            {"contact_name", "Li Wei"},
                                            {"contact_phone", "+86 13800000000"},
                                            {"contact_email", email},
                                            {"phone", "+86 13800000000"},
                                            {"country", "CN"},
                                            {"language", "zh"}});
    if (a.status != 200) throw std::runtime_error("sign-up failed: " + a.body.dump());
    // A missing or non-string access_token makes get throw, just as a failed sign-up does.
    return a.body["access_token"].get<std::string>();
}

} // namespace tessam::testing
