/*
 * Fetches update files over HTTPS with libcurl, either into memory or streamed into a new file.
 * Both public entry points fill a Transfer with a byte limit and a sink, then `run` sets up one
 * easy handle and sends every received piece through `onData`. On the first piece `onData` checks
 * the status and reports the announced length, then enforces the limit piece by piece before
 * handing data to the sink. `run` then turns the callback's flags and libcurl's result code into
 * one error text, where empty means success.
 */
#include "update/https.h"

#include <cctype>
#include <cerrno>
#include <curl/curl.h>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace tessam {

namespace {

// `curl_global_init` must run once per process before any handle exists; `call_once` also makes
// concurrent first callers wait until it has finished.
void globalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// One transfer's state, seen by libcurl's write callback.
struct Transfer {
    // Set by `run` before the transfer so the callback can ask the handle for the status and
    // announced length.
    CURL* curl = nullptr;
    uint64_t maxBytes = 0;
    uint64_t received = 0;
    bool begun = false;
    long status = 0; // the final answer's status, once its body begins
    bool tooLarge = false;
    bool sinkFailed = false;
    std::function<void(uint64_t announced)> begin;
    std::function<bool(const char* data, size_t size)> sink;
};

// libcurl always passes 1 as the item size, so `size` alone is the piece's length. A non-200
// status aborts before any byte reaches the sink, so an error page is never stored or counted.
size_t onData(char* data, size_t, size_t size, void* user) {
    auto* t = static_cast<Transfer*>(user);
    if (!t->begun) {
        curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &t->status);
        if (t->status != 200) return CURL_WRITEFUNC_ERROR;
        // Stays -1 when no length was announced; zero and unknown lengths are both reported to
        // `begin` as 0.
        curl_off_t announced = -1;
        curl_easy_getinfo(t->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        t->begun = true;
        if (t->begin) t->begin(announced > 0 ? static_cast<uint64_t>(announced) : 0);
    }
    // Comparing against the room left avoids overflow in `received + size`; `received` never
    // exceeds `maxBytes`, so the subtraction cannot wrap. With a limit of 10, 8 received and a
    // piece of 3, 3 > 2 refuses it and `received` stays 8.
    if (size > t->maxBytes - t->received) {
        t->tooLarge = true;
        return CURL_WRITEFUNC_ERROR;
    }
    // Counted before the sink runs, so after a sink failure `received` includes the piece that
    // failed.
    t->received += size;
    if (!t->sink(data, size)) {
        t->sinkFailed = true;
        return CURL_WRITEFUNC_ERROR;
    }
    return size;
}

// Rounds up to whole MiB: 1,500,000 bytes gives (1,500,000 + 1,048,575) >> 20 = 2, shown as "2
// MiB".
std::string mebibytes(uint64_t bytes) {
    return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
}

// Empty on success, otherwise why the transfer failed.
std::string run(const std::string& url, const HttpsOptions& options, Transfer& t) {
    // Refused before libcurl is touched, so nothing goes over the network.
    if (!isHttpsAddress(url)) return "refused to fetch " + url + ": only https addresses are used";
    globalInit();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl) return "cannot start an HTTPS request";
    t.curl = curl.get();
    // libcurl writes its detailed message here during `curl_easy_perform`; it starts empty so an
    // untouched buffer is recognisable below.
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    // The first request and every redirect are limited to https; a redirect elsewhere fails with
    // CURLE_UNSUPPORTED_PROTOCOL, reported below.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, options.caFile.c_str());
    // Keeps libcurl from using signals for its timeouts, which it needs when transfers run on
    // threads other than the main one.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // With a limit of 1 byte per second over `stallSeconds`, the transfer ends when effectively
    // nothing arrives for that long.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, options.stallSeconds);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, static_cast<long>(options.bufferSize));
    // Lets libcurl refuse an announced length above the limit before the body starts
    // (CURLE_FILESIZE_EXCEEDED); the callback covers bodies without an announced length.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBytes));
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tessam-updater");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);

    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK && !t.begun) {
        // An empty body: the write callback never ran.
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &t.status);
        // Only a 200 counts as begun; any other status stays in `t.status` and is reported below.
        if (t.status == 200) {
            t.begun = true;
            if (t.begin) t.begin(0);
        }
    }
    // Checked first because the callback's aborts also end `curl_easy_perform` with a write error,
    // which would otherwise read as a generic failure.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return "refused " + url + ": it is larger than the " + mebibytes(t.maxBytes) + " allowed";
    if (t.status != 0 && t.status != 200)
        return "the update host answered " + std::to_string(t.status) + " for " + url;
    if (t.sinkFailed) return "cannot store what " + url + " sent";
    // libcurl's specific message when it wrote one, otherwise the generic text for the code.
    const std::string detail = errorText[0] != '\0' ? errorText : curl_easy_strerror(code);
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return "refused a redirect from " + url + " to an address that is not https";
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        return "the update host's certificate is not trusted: " + detail;
    case CURLE_PARTIAL_FILE:
        return "the download of " + url + " was cut off after " + std::to_string(t.received) +
               " bytes";
    default:
        return "cannot fetch " + url + ": " + detail;
    }
    // Reached only when libcurl reported success; the completed answer must still have been a 200.
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) return "the update host answered " + std::to_string(status) + " for " + url;
    return {};
}

// Repeats after short writes and after EINTR until every byte is written; any other write error
// gives false.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool isHttpsAddress(const std::string& url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    }
    const char next = url[scheme.size()];
    return next != '/' && next != '?' && next != '#';
}

HttpsAnswer httpsGetText(const std::string& url, uint64_t maxBytes, const HttpsOptions& options) {
    std::string body;
    Transfer t;
    t.maxBytes = maxBytes;
    // The limit is checked in `onData` before each append, so the body never grows beyond
    // `maxBytes`.
    t.sink = [&](const char* data, size_t size) {
        body.append(data, size);
        return true;
    };
    std::string error = run(url, options, t);
    if (!error.empty()) return {{}, std::move(error)};
    return {std::move(body), {}};
}

std::string httpsDownload(const std::string& url, const std::filesystem::path& to,
                          uint64_t maxBytes, const HttpsOptions& options,
                          const DownloadProgress& progress) {
    // O_EXCL and O_NOFOLLOW make this fail when anything already exists at `to`, a symbolic link
    // included, so no existing file is ever written through or overwritten.
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return "cannot create " + to.string();
    Transfer t;
    t.maxBytes = maxBytes;
    t.begin = [&](uint64_t announced) {
        if (progress.started) progress.started(announced);
    };
    t.sink = [&](const char* data, size_t size) {
        if (!writeAll(fd, data, size)) return false;
        if (progress.chunk) progress.chunk(size);
        return true;
    };
    std::string error = run(url, options, t);
    // The file is flushed and closed whether or not the transfer failed; a transfer error keeps
    // precedence over a storage error, and `finished` fires only on full success.
    if (::fsync(fd) != 0 && error.empty()) error = "cannot store " + to.string();
    if (::close(fd) != 0 && error.empty()) error = "cannot store " + to.string();
    if (error.empty() && progress.finished) progress.finished();
    return error;
}

} // namespace tessam
