#pragma once
// Waiting for the file layer's answer while another thread asks for it: a
// file read ahead of its turn, the base opened at a turn, a folder listed.
// The thread that waits may have more to do meanwhile (a window has its
// events to handle), so how it waits is its own: it is handed an Awaited
// and says whether it waited until the answer came or gave up on it.

#include <chrono>
#include <functional>

#include "scan/threads.h"

namespace scan {

class Awaited {
 public:
  // Whether the answer has come.
  virtual bool Came() = 0;
  // Waits until it has come, for no longer than `timeout`: whether it came.
  virtual bool WaitFor(std::chrono::milliseconds timeout) = 0;
  // The system's waitable object (on Windows an event's HANDLE) that is
  // signalled when the answer comes, for a thread that waits for it among
  // other things; nullptr where there is none. It may be signalled before
  // that too: ask Came() after every wake.
  virtual void* SystemHandle() = 0;

 protected:
  ~Awaited() = default;
};

// How a thread waits for an answer: true once it has come, false to give up
// on it (the user stopped the work it was for). Whoever gave the answer up
// leaves the thread that asks for it to finish on its own.
using Await = std::function<bool(Awaited&)>;

// Waits as long as it takes, for a thread that has nothing else to do.
bool AwaitToTheEnd(Awaited& awaited);

// Where one thread waits for what others do for it: the lock they share,
// the wake-up of a wait on that lock, and an Alarm for a wait among other
// things. A short wait, the usual one, is waited out on the lock alone, so
// it costs a wake-up and no more; the Alarm is rung only once the waiting
// thread has waited for a moment (kMoment) and is waiting in its Await.
class WaitPoint {
 public:
  // A wait shorter than this does not reach the Await. A window handles
  // no events meanwhile; it handles them every 10 ms while it scans.
  static constexpr std::chrono::milliseconds kMoment{5};

  Signal& signal() { return signal_; }

  // By a thread that has done something that may be waited for, with the
  // lock held.
  void Done(Signal::Lock& lock);

  // By the waiting thread, without the lock held: returns true once
  // `came()`, asked with the lock held, holds; false if `await` gave up
  // first.
  bool Wait(const std::function<bool()>& came, const Await& await);

 private:
  class Waiting;

  Signal signal_;
  Alarm alarm_;
  bool armed_ = false;  // under the lock: a thread waits in its Await
};

}  // namespace scan
