#include "http/server.hpp"

#include "auth/password.hpp"
#include "routes/routes.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cctype>
#include <mutex>
#include <optional>
#include <sys/socket.h>
#include <thread>

namespace tessam::http {

void sendError(httplib::Response& res, int status, const std::string& detail) {
    res.status = status;
    res.set_content(json{{"detail", detail}}.dump(), "application/json");
}

void sendError(httplib::Response& res, const ApiError& e) {
    sendError(res, e.status(), e.detail());
    if (e.retryAfterSeconds() > 0)
        res.set_header("Retry-After", std::to_string(e.retryAfterSeconds()));
}

httplib::Server::Handler Router::wrap(Handler h, Admission admission) {
    return wrapText([h = std::move(h)](const httplib::Request& req,
                                       Context& ctx) { return h(req, ctx).dump(); },
                    admission);
}

httplib::Server::Handler Router::wrapText(TextHandler h, Admission admission) {
    return [h = std::move(h), &ctx = ctx_, &gate = gate_, admission](const httplib::Request& req,
                                                                     httplib::Response& res) {
        std::optional<Gate::Pass> pass;
        if (admission == Admission::Gate) pass.emplace(gate);
        try {
            std::string body = h(req, ctx);
            res.status = 200;
            res.set_content(std::move(body), "application/json");
        } catch (const ApiError& e) {
            sendError(res, e);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "failure on %s %s: %s\n", req.method.c_str(), req.path.c_str(),
                         e.what());
            sendError(res, 500, "internal error");
        }
    };
}

void Router::get(const std::string& pattern, Handler h) {
    server_.Get(pattern, wrap(std::move(h)));
}
void Router::getText(const std::string& pattern, TextHandler h) {
    server_.Get(pattern, wrapText(std::move(h)));
}
void Router::post(const std::string& pattern, Handler h, Admission admission) {
    server_.Post(pattern, wrap(std::move(h), admission));
}
void Router::put(const std::string& pattern, Handler h) {
    server_.Put(pattern, wrap(std::move(h)));
}
void Router::page(const std::string& path, std::string html) {
    server_.Get(path, [html = std::move(html)](const httplib::Request&, httplib::Response& res) {
        res.status = 200;
        res.set_header("Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; base-uri 'none'; "
                       "form-action 'none'; frame-ancestors 'none'");
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_content(html, "text/html; charset=utf-8");
    });
}

namespace {
const char* statusDetail(int status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 413:
        return "request body too large";
    case 414:
        return "request address too long";
    case 415:
        return "Content-Type must be application/json";
    default:
        return "request failed";
    }
}

bool allowOrigin(const Settings& settings, const httplib::Request& req, httplib::Response& res) {
    const auto origin = req.get_header_value("Origin");
    const auto& allowed = settings.corsOrigins;
    if (origin.empty() || std::find(allowed.begin(), allowed.end(), origin) == allowed.end())
        return false;
    res.set_header("Access-Control-Allow-Origin", origin);
    res.set_header("Vary", "Origin");
    return true;
}

bool changesState(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

// "application/json", with or without parameters such as a charset, in any case.
bool isJson(const std::string& contentType) {
    std::string type = contentType.substr(0, contentType.find(';'));
    type = trim(type);
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return type == "application/json";
}
} // namespace

namespace {
std::size_t admitted(const Settings& s) {
    if (s.concurrentRequests > 0) return s.concurrentRequests;
    // Two per core: one can run while the other waits for SQLite or its answer goes out; more
    // only time-slice the cores and stretch the tail.
    return std::max(4u, 2 * std::thread::hardware_concurrency());
}
} // namespace

Gateway::Gateway(Settings settings)
    : ctx_(std::make_unique<Context>(std::move(settings))), gate_(admitted(ctx_->settings)) {
    auto& ctx = *ctx_;
    server_.set_payload_max_length(ctx.settings.maxBodyBytes);
    const auto ms = [](std::int64_t v) { return std::chrono::milliseconds(v); };
    server_.setLimits({ms(ctx.settings.readTimeoutMs), ms(ctx.settings.readTimeoutMs),
                       ms(ctx.settings.headTimeoutMs), ms(ctx.settings.bodyTimeoutMs),
                       ms(5000)});
    auth::setConcurrentHashes(ctx.settings.concurrentHashes);
    server_.set_keep_alive_max_count(1000);
    // Answers go out as header and body writes; without this, Nagle's algorithm and delayed ACKs
    // hold every keep-alive answer back by tens of milliseconds.
    server_.set_tcp_nodelay(true);
    // Remember the listening socket so bind() can give it a longer queue (see there).
    server_.set_socket_options([this](socket_t sock) {
        httplib::default_socket_options(sock);
        listenSocket_ = sock;
    });
    // Each keep-alive connection holds a worker for as long as it stays open, so a connection
    // beyond the pool waits for another to close: there are enough for the interface's parallel
    // polling plus a load test of 50 clients. Readers do not wait for each other in the store.
    server_.new_task_queue = [workers = ctx.settings.workers] {
        return new httplib::ThreadPool(workers);
    };

    server_.set_pre_routing_handler([&ctx](const httplib::Request& req, httplib::Response& res) {
        const bool known = allowOrigin(ctx.settings, req, res);
        if (changesState(req.method)) {
            // A page of another site may make a browser send a request it cannot read the
            // answer of; such a request is refused before it changes anything. Clients that are
            // no browser send no Origin.
            if (req.has_header("Origin") && !known) {
                sendError(res, 403, "origin not allowed");
                return httplib::Server::HandlerResponse::Handled;
            }
            // Only JSON is read, and insisting on its type keeps out the form and plain-text
            // requests a browser sends across sites without asking first.
            // (This runs before the body is read, so the head tells whether one follows.)
            const bool hasBody = req.has_header("Transfer-Encoding") ||
                                 (req.has_header("Content-Length") &&
                                  req.get_header_value("Content-Length") != "0");
            if (hasBody && !isJson(req.get_header_value("Content-Type"))) {
                sendError(res, 415, "Content-Type must be application/json");
                return httplib::Server::HandlerResponse::Handled;
            }
        }
        if (req.method != "OPTIONS") return httplib::Server::HandlerResponse::Unhandled;
        if (!known) {
            sendError(res, 403, "origin not allowed");
            return httplib::Server::HandlerResponse::Handled;
        }
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE, OPTIONS");
        res.set_header("Access-Control-Allow-Headers",
                       "Content-Type, Authorization, Idempotency-Key");
        res.set_header("Access-Control-Max-Age", "600");
        return httplib::Server::HandlerResponse::Handled;
    });

    server_.set_error_handler(httplib::Server::HandlerWithResponse(
        [&ctx](const httplib::Request& req, httplib::Response& res) {
            // A body refused before routing skipped the pre-routing step, so the browser still
            // needs the CORS header to read the status.
            if (!res.has_header("Access-Control-Allow-Origin")) allowOrigin(ctx.settings, req, res);
            if (res.body.empty()) sendError(res, res.status, statusDetail(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server_.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            sendError(res, 500, "internal error");
        });

    Router router(server_, ctx, gate_);
    routes::registerAll(router);
}

Gateway::~Gateway() {
    stop();
}

int Gateway::bind(int port) {
    const int bound = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                                : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
    // The library listens with a queue of 5 connections. Clients that reconnect together (every
    // keep-alive connection is closed after the same number of requests) overflow it, and a
    // dropped connection attempt is retried by the client's kernel only a second later.
    if (bound > 0 && listenSocket_ >= 0) ::listen(listenSocket_, SOMAXCONN);
    return bound;
}

bool Gateway::serve() {
    {
        std::lock_guard<std::mutex> lock(phaseMutex_);
        if (stopRequested_) return true;
        phase_ = Phase::Serving;
    }
    const bool ok = server_.listen_after_bind();
    finished_ = true;
    return ok;
}

void Gateway::stop() {
    {
        std::lock_guard<std::mutex> lock(phaseMutex_);
        stopRequested_ = true;
        // Before serve(): it sees the request and returns without listening.
        if (phase_ != Phase::Serving) return;
    }
    // The server ignores a stop until its accept loop runs, and a client may ask the moment it
    // has read our address, so wait for the loop (or for serve() to have given up) first.
    while (!server_.is_running() && !finished_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server_.stop();
}

} // namespace tessam::http
