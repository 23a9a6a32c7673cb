#pragma once
// The read-ahead's few threads, and the lock and wake-ups they share, over
// each system's own primitives, picked by the build: threads_std.cpp (the
// standard library's) and threads_win32.cpp. On Windows the standard
// library of MinGW keeps kernel handles that the program cannot close: its
// first thread leaves two behind for good, and a mutex that was contended
// keeps an event after it is gone, since its destructor does nothing. The
// system's own threads, slim reader/writer locks and condition variables
// own nothing that outlives them.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace scan {

// A lock and a wake-up signal for the threads that share some state.
class Signal {
 public:
  Signal();
  ~Signal();
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  // Holds the lock for as long as it lives.
  class Lock {
   public:
    explicit Lock(Signal& signal);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    friend class Signal;
    friend class Condition;
    Signal& signal_;
  };

  // With `lock` held: lets go of it until WakeAll is called (or the system
  // wakes the thread for no reason), then holds it again.
  void Wait(Lock& lock);
  // The same, for no longer than `timeout`: false if that passed first.
  bool WaitFor(Lock& lock, std::chrono::milliseconds timeout);
  // Wakes every thread in Wait.
  void WakeAll();

 private:
  friend class Condition;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A wake-up of its own for some of the threads that share a Signal's lock:
// waking them leaves the others asleep. Each wake-up of a thread is a
// switch of the processor to it, and under Wine a thread woken for nothing
// takes the processor from the ones that work.
class Condition {
 public:
  Condition();
  ~Condition();
  Condition(const Condition&) = delete;
  Condition& operator=(const Condition&) = delete;

  // With `lock` held: lets go of it until WakeAll or WakeOne is called (or
  // the system wakes the thread for no reason), then holds it again.
  void Wait(Signal::Lock& lock);
  void WakeAll();
  void WakeOne();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A wake-up that a thread can wait for among other things, a window's
// messages above all: the system's own waitable object where it has one (on
// Windows an event, which MsgWaitForMultipleObjectsEx takes). Ringing it
// is a call to the system, so it is rung only for a thread known to wait.
class Alarm {
 public:
  Alarm();
  ~Alarm();
  Alarm(const Alarm&) = delete;
  Alarm& operator=(const Alarm&) = delete;

  // Wakes the thread waiting for SystemHandle(), or the next one to wait.
  void Ring();
  // An auto-reset event's HANDLE on Windows; nullptr elsewhere, where no
  // front end waits for anything but the lock.
  void* SystemHandle() const;

 private:
  void* event_;
};

// Threads that each run a body to its end, all joined by JoinAll or the
// destructor, or let go by LetGo.
class Threads {
 public:
  Threads();
  ~Threads();
  Threads(const Threads&) = delete;
  Threads& operator=(const Threads&) = delete;

  // Starts one more thread running `body`, which must not throw. Throws
  // std::system_error if the system cannot start one.
  void Start(std::function<void()> body);
  // Returns once every started thread has ended.
  void JoinAll() noexcept;
  // Lets every started thread go on alone, for threads that may be waiting
  // in a call that does not return (a read of a share that stopped
  // answering): the call each is waiting in is cancelled where the system
  // can cancel it (Windows: CancelSynchronousIo; a call that the system
  // cannot break off, or that has not begun yet, goes on), and no one waits
  // for them. Each ends when its body returns; what a body uses must be
  // its own (shared ownership), since the owner of these Threads may be
  // gone by then.
  void LetGo() noexcept;
  bool empty() const;
  std::size_t size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// How many threads that were let go (Threads::LetGo) have not yet returned
// from their bodies, in this process.
std::size_t ThreadsLetGo();
// Returns once every thread let go so far has returned from its body: for
// tests, which end what such threads use (a file system of their own) or
// count what the process holds only when they are done.
void WaitUntilThreadsLetGoHaveEnded();

}  // namespace scan
