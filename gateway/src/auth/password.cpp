#include "auth/password.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sodium.h>
#include <stdexcept>
#include <thread>

namespace tessam::auth {

namespace {
// Lets `capacity` hashes run at once; the others wait and go in the order they came.
class HashQueue {
public:
    void setCapacity(std::size_t n) {
        std::lock_guard lock(mutex_);
        capacity_ = std::max<std::size_t>(n, 1);
        turn_.notify_all();
    }

    class Turn {
    public:
        explicit Turn(HashQueue& q) : q_(q) {
            std::unique_lock lock(q_.mutex_);
            const auto ticket = q_.nextTicket_++;
            q_.turn_.wait(lock, [&] {
                return ticket == q_.serving_ && q_.running_ < q_.capacity_;
            });
            ++q_.serving_;
            ++q_.running_;
            q_.turn_.notify_all(); // the next ticket may fit as well
        }
        ~Turn() {
            std::lock_guard lock(q_.mutex_);
            --q_.running_;
            ++q_.computed_;
            q_.turn_.notify_all();
        }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        HashQueue& q_;
    };

    std::uint64_t computed() {
        std::lock_guard lock(mutex_);
        return computed_;
    }

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    std::size_t capacity_ = std::clamp<std::size_t>(std::thread::hardware_concurrency() / 2, 1, 4);
    std::size_t running_ = 0;
    std::uint64_t nextTicket_ = 0, serving_ = 0, computed_ = 0;
};

HashQueue& queue() {
    static HashQueue q;
    return q;
}

// A hash of a password nobody has, made with the limits hashPassword uses (the test of this file
// checks that they agree), so verifying against it costs what verifying a real account does.
constexpr const char* kDummyHash =
    "$argon2id$v=19$m=65536,t=2,p=1$0k1ijXtnklQ+tqmfMmYeIA$4ZHhy2xH7EKJRz6djOXkMGvO20wZmQ0kIA2VCiffiq4";
} // namespace

std::string hashPassword(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    int rc;
    {
        HashQueue::Turn turn(queue());
        rc = crypto_pwhash_str(out, password.data(), password.size(),
                               crypto_pwhash_OPSLIMIT_INTERACTIVE,
                               crypto_pwhash_MEMLIMIT_INTERACTIVE);
    }
    if (rc != 0) throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool checkPassword(std::string_view password, const std::string& stored) {
    HashQueue::Turn turn(queue());
    return crypto_pwhash_str_verify(stored.c_str(), password.data(), password.size()) == 0;
}

void checkDummyPassword(std::string_view password) {
    (void)checkPassword(password, kDummyHash);
}

void setConcurrentHashes(std::size_t n) {
    if (n > 0) queue().setCapacity(n);
}

std::uint64_t hashesComputed() {
    return queue().computed();
}

} // namespace tessam::auth
