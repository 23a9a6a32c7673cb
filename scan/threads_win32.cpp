// Windows' own threads, slim reader/writer lock and condition variable:
// the lock and the condition variable hold no kernel object at all, and
// each thread's handle is closed once the thread is joined.

#include <windows.h>

#include <process.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

#include "scan/threads.h"

namespace scan {

struct Signal::Impl {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
};

Signal::Signal() : impl_(std::make_unique<Impl>()) {}
Signal::~Signal() = default;

Signal::Lock::Lock(Signal& signal) : signal_(signal) { ::AcquireSRWLockExclusive(&signal_.impl_->lock); }
Signal::Lock::~Lock() { ::ReleaseSRWLockExclusive(&signal_.impl_->lock); }

void Signal::Wait(Lock& lock) {
  ::SleepConditionVariableSRW(&impl_->wake, &lock.signal_.impl_->lock, INFINITE, 0);
}

void Signal::WakeAll() { ::WakeAllConditionVariable(&impl_->wake); }

namespace {

// Started through the C runtime, which then sets up its own state for the
// thread (the read-ahead allocates and may meet exceptions).
unsigned __stdcall RunBody(void* body) {
  const std::unique_ptr<std::function<void()>> owned(static_cast<std::function<void()>*>(body));
  (*owned)();
  return 0;
}

}  // namespace

struct Threads::Impl {
  std::vector<HANDLE> threads;
};

Threads::Threads() : impl_(std::make_unique<Impl>()) {}
Threads::~Threads() { JoinAll(); }

void Threads::Start(std::function<void()> body) {
  impl_->threads.reserve(impl_->threads.size() + 1);
  auto owned = std::make_unique<std::function<void()>>(std::move(body));
  const auto thread =
      reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, RunBody, owned.get(), 0, nullptr));
  if (thread == nullptr) throw std::system_error(errno, std::generic_category(), "_beginthreadex");
  owned.release();  // the thread owns its body now
  impl_->threads.push_back(thread);
}

void Threads::JoinAll() noexcept {
  for (const HANDLE thread : impl_->threads) {
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
  }
  impl_->threads.clear();
}

bool Threads::empty() const { return impl_->threads.empty(); }

}  // namespace scan
