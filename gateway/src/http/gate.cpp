#include "http/gate.hpp"

namespace tessam::http {

void Gate::enter() {
    std::unique_lock lock(mutex_);
    if (free_ > 0 && queue_.empty()) {
        --free_;
        return;
    }
    Waiter self;
    queue_.push_back(&self);
    self.cv.wait(lock, [&] { return self.admitted; });
}

void Gate::leave() {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) {
        ++free_;
        return;
    }
    // The place passes straight to the longest waiter, so a newcomer cannot overtake it.
    Waiter* next = queue_.front();
    queue_.pop_front();
    next->admitted = true;
    next->cv.notify_one();
}

std::size_t Gate::waiting() {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

} // namespace tessam::http
