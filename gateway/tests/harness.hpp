// A gateway on a free loopback port for the length of one test, and a small JSON client for it.
#pragma once

#include "http/server.hpp"

#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

namespace tessam::testing {

using nlohmann::json;

struct Answer {
    int status = 0;
    json body;
    std::string text; // the body as sent, for answers that are not JSON
    httplib::Headers headers;
};

class LiveGateway {
public:
    explicit LiveGateway(http::Settings settings = defaults());
    ~LiveGateway();
    LiveGateway(const LiveGateway&) = delete;
    LiveGateway& operator=(const LiveGateway&) = delete;

    static http::Settings defaults();

    int port() const { return port_; }
    http::Context& ctx() { return gateway_->context(); }

    Answer get(const std::string& path, const std::string& token = "");
    Answer post(const std::string& path, const json& body, const std::string& token = "",
                httplib::Headers extra = {});
    Answer put(const std::string& path, const json& body, const std::string& token = "");
    Answer postRaw(const std::string& path, const std::string& body);

    // Registers and signs in a fresh account; returns its token.
    std::string signUp(const std::string& email, const std::string& role = "buyer");

private:
    Answer finish(const httplib::Result& r);
    std::unique_ptr<http::Gateway> gateway_;
    std::thread thread_;
    int port_ = 0;
};

} // namespace tessam::testing
