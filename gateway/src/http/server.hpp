// The HTTP edge: CORS, the error envelope, body limits, and the table of routes.
#pragma once

#include "http/body.hpp"
#include "http/connection.hpp"
#include "http/context.hpp"
#include "http/gate.hpp"

#include <atomic>
#include <functional>
#include <httplib.h>
#include <memory>
#include <mutex>
#include <string>

namespace tessam::http {

// A route handler answers with a JSON value (status 200) or throws ApiError.
using Handler = std::function<json(const httplib::Request&, Context&)>;
// The same for an answer that is kept between requests already written out as JSON text, so a
// poll answered from memory does not write the same document again.
using TextHandler = std::function<std::string(const httplib::Request&, Context&)>;

// Most requests take a place at the gate; those that spend their time in a password hash wait in
// the hash queue instead, so that a crowd of sign-ins does not hold every place from cheap reads.
enum class Admission { Gate, HashQueue };

class Router {
public:
    Router(httplib::Server& server, Context& ctx, Gate& gate)
        : server_(server), ctx_(ctx), gate_(gate) {}
    void get(const std::string& pattern, Handler h);
    void getText(const std::string& pattern, TextHandler h);
    void post(const std::string& pattern, Handler h, Admission admission = Admission::Gate);
    void put(const std::string& pattern, Handler h);
    // A fixed HTML page of the stand-in's public site, sent as-is under a policy that lets it load
    // nothing and run nothing.
    void page(const std::string& path, std::string html);

private:
    httplib::Server::Handler wrap(Handler h, Admission admission = Admission::Gate);
    httplib::Server::Handler wrapText(TextHandler h, Admission admission = Admission::Gate);
    httplib::Server& server_;
    Context& ctx_;
    Gate& gate_;
};

void sendError(httplib::Response& res, int status, const std::string& detail);
void sendError(httplib::Response& res, const ApiError& e);

class Gateway {
public:
    explicit Gateway(Settings settings);
    ~Gateway();

    // Binds 127.0.0.1:port (0 = any free port) and returns the port, or -1.
    int bind(int port);
    // Serves until stop(); call after bind.
    bool serve();
    // Safe from any thread at any time: a stop that comes before serve() makes serve() return at
    // once, and one that comes while serve() starts up waits for the accept loop to stop it.
    void stop();
    bool running() const { return server_.is_running(); }
    Context& context() { return *ctx_; }

private:
    enum class Phase { Idle, Serving };
    std::unique_ptr<Context> ctx_;
    Gate gate_;
    LimitedServer server_;
    std::mutex phaseMutex_;
    Phase phase_ = Phase::Idle;
    bool stopRequested_ = false;
    int listenSocket_ = -1;
    std::atomic<bool> finished_{false};
};

} // namespace tessam::http
