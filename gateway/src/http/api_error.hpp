// The one failure that crosses from services to the HTTP edge: a status and a client-safe detail.
#pragma once

#include <stdexcept>
#include <string>

namespace tessam::http {

class ApiError : public std::runtime_error {
public:
    ApiError(int status, std::string detail)
        : std::runtime_error(detail), status_(status), detail_(std::move(detail)) {}
    int status() const { return status_; }
    const std::string& detail() const { return detail_; }
    // Seconds a client should wait before asking again (the Retry-After header), or 0.
    long retryAfterSeconds() const { return retryAfter_; }
    ApiError& retryAfter(long seconds) {
        retryAfter_ = seconds;
        return *this;
    }

private:
    int status_;
    std::string detail_;
    long retryAfter_ = 0;
};

inline ApiError badRequest(std::string detail) {
    return ApiError(400, std::move(detail));
}
inline ApiError unauthorized(std::string detail) {
    return ApiError(401, std::move(detail));
}
inline ApiError forbidden(std::string detail) {
    return ApiError(403, std::move(detail));
}
inline ApiError notFound(std::string detail) {
    return ApiError(404, std::move(detail));
}
inline ApiError conflict(std::string detail) {
    return ApiError(409, std::move(detail));
}
inline ApiError unprocessable(std::string detail) {
    return ApiError(422, std::move(detail));
}
inline ApiError tooManyRequests(std::string detail, long retryAfterSeconds) {
    return ApiError(429, std::move(detail)).retryAfter(retryAfterSeconds);
}

} // namespace tessam::http
