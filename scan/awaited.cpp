/*
 * Lets a thread wait for a condition that others bring about under a shared lock: first briefly on
 * the lock, then through the caller's Await. Wait sets armed_ before calling the Await, and Done
 * rings the alarm only while it is set. The condition is asked with the lock held, so it must not
 * take that lock itself.
 */
#include "scan/awaited.h"

namespace scan {

bool AwaitToTheEnd(Awaited& awaited) {
  while (!awaited.WaitFor(std::chrono::hours(1))) {
  }
  return true;
}

// The answer a thread waits for, as its Await sees it.
class WaitPoint::Waiting final : public Awaited {
 public:
  Waiting(WaitPoint& point, const std::function<bool()>& came) : point_(point), came_(came) {}

  bool Came() override {
    Signal::Lock lock(point_.signal_);
    return came_();
  }

  bool WaitFor(std::chrono::milliseconds timeout) override {
    const auto until = std::chrono::steady_clock::now() + timeout;
    Signal::Lock lock(point_.signal_);
    while (!came_()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      // Less than a whole millisecond left is cut to 0 and counts as timed out.
      if (left.count() <= 0) return false;
      point_.signal_.WaitFor(lock, left);
    }
    return true;
  }

  void* SystemHandle() override { return point_.alarm_.SystemHandle(); }

 private:
  WaitPoint& point_;
  const std::function<bool()>& came_;
};

void WaitPoint::Done(Signal::Lock&) {
  if (armed_) alarm_.Ring();
  signal_.WakeAll();
}

bool WaitPoint::Wait(const std::function<bool()>& came, const Await& await) {
  {
    Signal::Lock lock(signal_);
    const auto until = std::chrono::steady_clock::now() + kMoment;
    while (!came()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          until - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      signal_.WaitFor(lock, left);
    }
    if (came()) return true;
    // Set under the same lock as the check above, so no answer can slip in between without
    // ringing.
    armed_ = true;
  }
  Waiting waiting(*this, came);
  const bool cameInTheEnd = await(waiting);
  Signal::Lock lock(signal_);
  armed_ = false;
  return cameInTheEnd && came();
}

}  // namespace scan
