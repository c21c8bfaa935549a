// tessam-gateway: the reference gateway on 127.0.0.1.
#include "cli.hpp"
#include "http/server.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <sodium.h>
#include <thread>

int main(int argc, char** argv) {
    // libsodium must be initialised before anything uses it. A failed start exits with 1.
    if (sodium_init() < 0) {
        std::fprintf(stderr, "libsodium failed to start\n");
        return 1;
    }
    // argv[0], the program name, is left out of the parsed arguments.
    const auto parsed = tessam::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        // A bad command line exits with 2 and prints the usage text after the error.
        std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), tessam::usage());
        return 2;
    }
    const auto& cl = *parsed.options;
    if (cl.help) {
        std::fputs(tessam::usage(), stdout);
        return 0;
    }
    tessam::http::Settings settings;
    // An explicit database path wins. In that case no data directory is resolved or prepared.
    if (!cl.dbPath.empty()) {
        settings.dbPath = cl.dbPath;
    } else {
        // Either environment variable may be unset, in which case getenv passes a null pointer to
        // defaultDataDir.
        const auto dir = cl.dataDir.empty() ? tessam::defaultDataDir(std::getenv("XDG_DATA_HOME"),
                                                                     std::getenv("HOME"))
                                            : cl.dataDir;
        if (const auto problem = tessam::prepareDataDir(dir); !problem.empty()) {
            std::fprintf(stderr, "%s\n", problem.c_str());
            return 1;
        }
        settings.dbPath = dir + "/gateway.sqlite3";
    }
    // Explicit CORS origins replace the defaults entirely. Otherwise the defaults are derived from
    // the app origin.
    settings.corsOrigins =
        cl.corsOrigins.empty() ? tessam::http::defaultCorsOrigins(cl.appOrigin) : cl.corsOrigins;
    settings.testClock = cl.testClock;
    settings.pngTextRecognizer = cl.pngTextRecognizer;

    try {
        tessam::http::Gateway gateway(settings);
        const int port = gateway.bind(cl.port);
        if (port < 0) {
            std::fprintf(stderr, "cannot listen on 127.0.0.1:%d\n", cl.port);
            return 1;
        }
        // SIGINT and SIGTERM are taken by a thread of their own, which can stop the server safely;
        // a signal handler could not.
        sigset_t stopSignals;
        sigemptyset(&stopSignals);
        sigaddset(&stopSignals, SIGINT);
        sigaddset(&stopSignals, SIGTERM);
        // Blocking the signals here, before the waiting thread starts, keeps them pending for
        // sigwait instead of ending the process.
        pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
        // The detached thread keeps a reference to gateway. A stop that arrives before serve()
        // makes serve() return at once.
        std::thread([&gateway, stopSignals] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            gateway.stop();
        }).detach();
        // The socket already listens, so connections made from now on are queued and served.
        std::cout << "listening on http://127.0.0.1:" << port << std::endl;
        // A false return from serve means listening failed, which exits with 1.
        if (!gateway.serve()) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gateway failed to start: %s\n", e.what());
        return 1;
    }
    return 0;
}
