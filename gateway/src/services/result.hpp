// What a service answers: a value, or an error with a kind and a detail that is safe to show a
// client. Store failures never cross this line as exceptions: `guarded` logs them and answers an
// internal error, so SQL text stays in the log.
#pragma once

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <variant>

namespace tessam::services {

enum class Fault {
    Invalid,         // the request cannot be carried out as asked (422)
    Unauthenticated, // no valid sign-in (401)
    Forbidden,       // signed in, but not allowed (403)
    NotFound,        // missing, or someone else's (404)
    Conflict,        // clashes with what exists (409)
    Unsupported,     // this gateway is not set up for it (501)
    Internal,        // our failure (500)
};

struct Error {
    Fault fault = Fault::Internal;
    std::string detail;
};

inline Error invalid(std::string d) {
    return {Fault::Invalid, std::move(d)};
}
inline Error unauthenticated(std::string d) {
    return {Fault::Unauthenticated, std::move(d)};
}
inline Error forbidden(std::string d) {
    return {Fault::Forbidden, std::move(d)};
}
inline Error notFound(std::string d) {
    return {Fault::NotFound, std::move(d)};
}
inline Error conflict(std::string d) {
    return {Fault::Conflict, std::move(d)};
}

template <typename T> class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(v_); }

private:
    std::variant<T, Error> v_;
};

// For operations that answer nothing but success.
struct Done {};
using Status = Result<Done>;

// Runs one service operation; any exception (a store failure, a broken invariant) is logged
// with the operation's name and answered as an internal error.
template <typename F> auto guarded(const char* operation, F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s failed: %s\n", operation, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s failed\n", operation);
    }
    return Error{Fault::Internal, "internal error"};
}

} // namespace tessam::services
