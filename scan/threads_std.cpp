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

bool Signal::WaitFor(Lock& lock, std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> held(lock.signal_.impl_->mutex, std::adopt_lock);
  const bool woken = impl_->wake.wait_for(held, timeout) == std::cv_status::no_timeout;
  held.release();
  return woken;
}

void Signal::WakeAll() { impl_->wake.notify_all(); }

struct Condition::Impl {
  std::condition_variable wake;
};

Condition::Condition() : impl_(std::make_unique<Impl>()) {}
Condition::~Condition() = default;

void Condition::Wait(Signal::Lock& lock) {
  std::unique_lock<std::mutex> held(lock.signal_.impl_->mutex, std::adopt_lock);
  impl_->wake.wait(held);
  held.release();
}

void Condition::WakeAll() { impl_->wake.notify_all(); }
void Condition::WakeOne() { impl_->wake.notify_one(); }

// Nothing here waits for anything but the lock: there is no event.
Alarm::Alarm() : event_(nullptr) {}
Alarm::~Alarm() = default;
void Alarm::Ring() {}
void* Alarm::SystemHandle() const { return event_; }

namespace {

// The threads let go of, process-wide. Never destroyed: a thread let go
// may return from its body while the process is ending.
struct LetGoCount {
  std::mutex mutex;
  std::condition_variable ended;
  std::size_t running = 0;
};
LetGoCount& LetGone() {
  static LetGoCount* const count = new LetGoCount;
  return *count;
}

// What a thread and its owner share: whether it was let go, and whether
// its body has returned.
struct Control {
  bool letGo = false;
  bool returned = false;
};

}  // namespace

struct Threads::Impl {
  std::vector<std::thread> threads;
  std::vector<std::shared_ptr<Control>> controls;
};

Threads::Threads() : impl_(std::make_unique<Impl>()) {}
Threads::~Threads() { JoinAll(); }

void Threads::Start(std::function<void()> body) {
  auto control = std::make_shared<Control>();
  impl_->controls.reserve(impl_->controls.size() + 1);
  impl_->threads.emplace_back([body = std::move(body), control] {
    body();
    LetGoCount& count = LetGone();
    std::lock_guard<std::mutex> lock(count.mutex);
    control->returned = true;
    if (!control->letGo) return;
    --count.running;
    count.ended.notify_all();
  });
  impl_->controls.push_back(std::move(control));
}

void Threads::JoinAll() noexcept {
  for (std::thread& t : impl_->threads) {
    if (t.joinable()) t.join();
  }
  impl_->threads.clear();
  impl_->controls.clear();
}

void Threads::LetGo() noexcept {
  // A call of a thread here cannot be broken off from outside (a read of a
  // hung NFS mount does not even give way to a signal).
  {
    LetGoCount& count = LetGone();
    std::lock_guard<std::mutex> lock(count.mutex);
    for (const auto& control : impl_->controls) {
      if (control->returned) continue;
      control->letGo = true;
      ++count.running;
    }
  }
  for (std::thread& t : impl_->threads) {
    if (t.joinable()) t.detach();
  }
  impl_->threads.clear();
  impl_->controls.clear();
}

bool Threads::empty() const { return impl_->threads.empty(); }
std::size_t Threads::size() const { return impl_->threads.size(); }

std::size_t ThreadsLetGo() {
  LetGoCount& count = LetGone();
  std::lock_guard<std::mutex> lock(count.mutex);
  return count.running;
}

void WaitUntilThreadsLetGoHaveEnded() {
  LetGoCount& count = LetGone();
  std::unique_lock<std::mutex> lock(count.mutex);
  count.ended.wait(lock, [&] { return count.running == 0; });
}

}  // namespace scan
