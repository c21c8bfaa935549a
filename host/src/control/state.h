#pragma once
// The three values shared by the command layer and the control server thread. Each has its own
// lock, held only to copy or replace the value, so no code ever holds two of them or holds one
// during I/O.
#include <mutex>
#include <string>

namespace tessam {

template <class T> class Guarded {
public:
    explicit Guarded(T value) : value_(std::move(value)) {}
    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void set(T value) {
        std::lock_guard lock(mutex_);
        value_ = std::move(value);
    }

private:
    mutable std::mutex mutex_;
    T value_;
};

struct CountryRef {
    std::string name;
    std::string iso2;
    bool operator==(const CountryRef&) const = default;
};

struct ControlState {
    explicit ControlState(std::string tokenValue) : token(std::move(tokenValue)) {}
    Guarded<std::string> token;
    Guarded<std::string> view{"home"};
    Guarded<CountryRef> country{CountryRef{}};
};

// 16 lowercase hexadecimal digits from the operating system's cryptographic random source.
std::string makeControlToken();

} // namespace tessam
