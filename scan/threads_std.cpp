// The standard library's threads, mutex and condition variable: they own
// nothing that outlives them where the runtime is the system's own (glibc).

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "scan/threads.h"

namespace scan {

struct Signal::Impl {
  std::mutex mutex;
  std::condition_variable wake;
};

Signal::Signal() : impl_(std::make_unique<Impl>()) {}
Signal::~Signal() = default;

Signal::Lock::Lock(Signal& signal) : signal_(signal) { signal_.impl_->mutex.lock(); }
Signal::Lock::~Lock() { signal_.impl_->mutex.unlock(); }

void Signal::Wait(Lock& lock) {
  // The mutex is held through `lock`; the condition variable wants it as a
  // unique_lock, which gives it back without unlocking.
  std::unique_lock<std::mutex> held(lock.signal_.impl_->mutex, std::adopt_lock);
  impl_->wake.wait(held);
  held.release();
}

void Signal::WakeAll() { impl_->wake.notify_all(); }

struct Threads::Impl {
  std::vector<std::thread> threads;
};

Threads::Threads() : impl_(std::make_unique<Impl>()) {}
Threads::~Threads() { JoinAll(); }

void Threads::Start(std::function<void()> body) { impl_->threads.emplace_back(std::move(body)); }

void Threads::JoinAll() noexcept {
  for (std::thread& t : impl_->threads) {
    if (t.joinable()) t.join();
  }
  impl_->threads.clear();
}

bool Threads::empty() const { return impl_->threads.empty(); }

}  // namespace scan
