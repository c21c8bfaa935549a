// Serves on a free loopback port until standard input closes, printing "PORT TOKEN" first.
//   tessam_control_bench_server control   the real control server
//   tessam_control_bench_server bare      one read, one fixed answer, close: the floor of this I/O
//   model
#include "control/server.h"

#include <arpa/inet.h>
#include <cstring>
#include <iostream>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Every call reports that there is no view, so the control server runs without a web view and only
// its own request handling is measured.
class NoView : public tessam::ScriptSink {
public:
    bool hasMainView() override { return false; }
    tessam::EvalHandoff evaluateInMainView(std::string) override { return {false, "none"}; }
    tessam::EvalHandoff evaluateInBridgeWorld(std::string) override { return {false, "none"}; }
    bool runOnViewThread(std::function<void()>) override { return false; }
    std::string mainViewUri() override { return {}; }
};

// Port 0 lets the kernel pick a free port, read back with getsockname; "none" takes the token's
// place on the printed line.
int bare() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 16);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::cout << ntohs(addr.sin_port) << " none" << std::endl;
    // When standard input closes, shutting the listening socket down makes the blocked accept
    // fail, and bare returns.
    std::thread([fd] {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        ::shutdown(fd, SHUT_RDWR);
    }).detach();
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 4\r\n\r\nhome";
    char buffer[65536];
    for (;;) {
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0) return 0;
        ::recv(client, buffer, sizeof buffer, 0);
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
        ::close(client);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0) return bare();
    tessam::ControlState state(tessam::makeControlToken());
    NoView sink;
    tessam::ControlOptions options;
    // Port 0 lets the system choose; port() reports the one actually bound.
    options.port = 0;
    options.origin = "tessam://app";
    auto bound = tessam::ControlServer::bind(options, state, sink);
    // bind returns either the server or an error string.
    auto* server = std::get_if<std::unique_ptr<tessam::ControlServer>>(&bound);
    if (server == nullptr) {
        std::cerr << std::get<std::string>(bound) << "\n";
        return 1;
    }
    // std::endl flushes, so a reader of the pipe sees the port and token before serving starts.
    std::cout << (*server)->port() << " " << state.token.get() << std::endl;
    std::thread([&] {
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        (*server)->stop();
    }).detach();
    (*server)->serve();
    return 0;
}
