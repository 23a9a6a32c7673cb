// Windows' own threads, slim reader/writer lock and condition variable:
// the lock and the condition variable hold no kernel object at all, and
// each thread's handle is closed once the thread is joined or let go.

#include <windows.h>

#include <process.h>

#include <algorithm>
#include <cerrno>
#include <memory>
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

bool Signal::WaitFor(Lock& lock, std::chrono::milliseconds timeout) {
  const auto ms = static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 0));
  return ::SleepConditionVariableSRW(&impl_->wake, &lock.signal_.impl_->lock, ms, 0) != FALSE;
}

void Signal::WakeAll() { ::WakeAllConditionVariable(&impl_->wake); }

struct Condition::Impl {
  CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
};

Condition::Condition() : impl_(std::make_unique<Impl>()) {}
Condition::~Condition() = default;

void Condition::Wait(Signal::Lock& lock) {
  ::SleepConditionVariableSRW(&impl_->wake, &lock.signal_.impl_->lock, INFINITE, 0);
}

void Condition::WakeAll() { ::WakeAllConditionVariable(&impl_->wake); }
void Condition::WakeOne() { ::WakeConditionVariable(&impl_->wake); }

// An auto-reset event: each ring wakes one wait, and a ring that comes
// before the wait is kept for it.
Alarm::Alarm() : event_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  if (event_ == nullptr) {
    throw std::system_error(int(::GetLastError()), std::system_category(), "CreateEventW");
  }
}
Alarm::~Alarm() { ::CloseHandle(event_); }
void Alarm::Ring() { ::SetEvent(event_); }
void* Alarm::SystemHandle() const { return event_; }

namespace {

// The threads let go of, process-wide: the lock and the condition variable
// are plain data, so nothing of them is destroyed while a thread let go may
// still return from its body as the process ends.
SRWLOCK letGoLock = SRWLOCK_INIT;
CONDITION_VARIABLE letGoEnded = CONDITION_VARIABLE_INIT;
std::size_t letGoRunning = 0;

// What a thread and its owner share: whether it was let go, and whether
// its body has returned.
struct Control {
  std::function<void()> body;
  bool letGo = false;
  bool returned = false;
};

// Started through the C runtime, which then sets up its own state for the
// thread (the read-ahead allocates and may meet exceptions).
unsigned __stdcall RunBody(void* started) {
  const std::unique_ptr<std::shared_ptr<Control>> owned(static_cast<std::shared_ptr<Control>*>(started));
  Control& control = **owned;
  control.body();
  ::AcquireSRWLockExclusive(&letGoLock);
  control.returned = true;
  if (control.letGo) {
    --letGoRunning;
    ::WakeAllConditionVariable(&letGoEnded);
  }
  ::ReleaseSRWLockExclusive(&letGoLock);
  return 0;
}

}  // namespace

struct Threads::Impl {
  std::vector<HANDLE> threads;
  std::vector<std::shared_ptr<Control>> controls;
};

Threads::Threads() : impl_(std::make_unique<Impl>()) {}
Threads::~Threads() { JoinAll(); }

void Threads::Start(std::function<void()> body) {
  impl_->threads.reserve(impl_->threads.size() + 1);
  impl_->controls.reserve(impl_->controls.size() + 1);
  auto control = std::make_shared<Control>();
  control->body = std::move(body);
  auto started = std::make_unique<std::shared_ptr<Control>>(control);
  const auto thread =
      reinterpret_cast<HANDLE>(::_beginthreadex(nullptr, 0, RunBody, started.get(), 0, nullptr));
  if (thread == nullptr) throw std::system_error(errno, std::generic_category(), "_beginthreadex");
  started.release();  // the thread owns its share now
  impl_->threads.push_back(thread);
  impl_->controls.push_back(std::move(control));
}

void Threads::JoinAll() noexcept {
  for (const HANDLE thread : impl_->threads) {
    ::WaitForSingleObject(thread, INFINITE);
    ::CloseHandle(thread);
  }
  impl_->threads.clear();
  impl_->controls.clear();
}

void Threads::LetGo() noexcept {
  ::AcquireSRWLockExclusive(&letGoLock);
  for (const auto& control : impl_->controls) {
    if (control->returned) continue;
    control->letGo = true;
    ++letGoRunning;
  }
  ::ReleaseSRWLockExclusive(&letGoLock);
  for (const HANDLE thread : impl_->threads) {
    // A synchronous read or open that the thread is waiting in returns at
    // once with ERROR_OPERATION_ABORTED, where the file system driver lets
    // it; otherwise, and for a call not yet begun, the thread goes on.
    ::CancelSynchronousIo(thread);
    ::CloseHandle(thread);
  }
  impl_->threads.clear();
  impl_->controls.clear();
}

bool Threads::empty() const { return impl_->threads.empty(); }
std::size_t Threads::size() const { return impl_->threads.size(); }

std::size_t ThreadsLetGo() {
  ::AcquireSRWLockExclusive(&letGoLock);
  const std::size_t running = letGoRunning;
  ::ReleaseSRWLockExclusive(&letGoLock);
  return running;
}

void WaitUntilThreadsLetGoHaveEnded() {
  ::AcquireSRWLockExclusive(&letGoLock);
  while (letGoRunning > 0) ::SleepConditionVariableSRW(&letGoEnded, &letGoLock, INFINITE, 0);
  ::ReleaseSRWLockExclusive(&letGoLock);
}

}  // namespace scan
