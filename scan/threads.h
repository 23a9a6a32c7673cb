#pragma once
// The read-ahead's few threads, and the lock and wake-up they share, over
// each system's own primitives, picked by the build: threads_std.cpp (the
// standard library's) and threads_win32.cpp. On Windows the standard
// library of MinGW keeps kernel handles that the program cannot close: its
// first thread leaves two behind for good, and a mutex that was contended
// keeps an event after it is gone, since its destructor does nothing. The
// system's own threads, slim reader/writer locks and condition variables
// own nothing that outlives them.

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
    Signal& signal_;
  };

  // With `lock` held: lets go of it until WakeAll is called (or the system
  // wakes the thread for no reason), then holds it again.
  void Wait(Lock& lock);
  // Wakes every thread in Wait.
  void WakeAll();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Threads that each run a body to its end, all joined by JoinAll or the
// destructor.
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
  bool empty() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace scan
