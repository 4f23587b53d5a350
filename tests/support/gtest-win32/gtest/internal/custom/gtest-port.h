// GoogleTest's hook for platform additions, found before Debian's empty one.
// The win32-thread compilers have no std::mutex or std::condition_variable,
// which GoogleTest's own Notification is made of; this one needs neither.
// Only GoogleTest's thread helper waits on it: the tests run on one thread.
#pragma once

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    void Notify() { notified_.store(true); }
    void WaitForNotification() {
        while (!notified_.load()) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace internal
}  // namespace testing
