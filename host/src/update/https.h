#pragma once
// GET over HTTPS with libcurl, for the update channel. Only https addresses are fetched, redirects
// are followed only to https addresses, the peer's certificate and name are always verified, and
// every answer has a size limit, checked against the announced length and again while it arrives.
#include "update/channel.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace tessam {

struct HttpsOptions {
    // Test builds only: trust this certificate authority (a PEM file) instead of the system's.
    // Verification stays on either way.
    std::string caFile;
    long connectTimeoutSeconds = 20;
    long stallSeconds = 30; // gives up when nothing arrives for this long
    long maxRedirects = 5;
    size_t bufferSize =
        64 * 1024; // libcurl's receive buffer: each piece is written out as it comes
};

struct HttpsAnswer {
    std::string body;
    std::string error; // empty on success
};

// The body of a 200 answer of at most `maxBytes`, or why there is none.
HttpsAnswer httpsGetText(const std::string& url, uint64_t maxBytes, const HttpsOptions& options);

// Streams the body of a 200 answer of at most `maxBytes` into a new file `to` (which must not
// exist), reporting progress. Empty on success, otherwise why not; `to` may then hold a part.
std::string httpsDownload(const std::string& url, const std::filesystem::path& to,
                          uint64_t maxBytes, const HttpsOptions& options,
                          const DownloadProgress& progress);

// True when `url` begins with "https://" (in any case) and names a host.
bool isHttpsAddress(const std::string& url);

} // namespace tessam
