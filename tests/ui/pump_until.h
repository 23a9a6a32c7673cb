// Waiting in a test for an event that comes later (a timer, a paint put off
// to the next frame): the thread's events are handled, and the thread
// sleeps until more arrive, until what the test waits for has happened.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace testing_ui {

// Handles this thread's events with `pump`, and waits for more, until
// `done` holds. False if it did not within `guard`, which only keeps a
// broken program from hanging the run.
inline bool HandleEventsUntil(const std::function<void()>& pump, const std::function<bool()>& done,
                              std::chrono::milliseconds guard = std::chrono::seconds(60)) {
  const auto giveUp = std::chrono::steady_clock::now() + guard;
  for (;;) {
    pump();
    if (done()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        giveUp - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(left.count()), QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE);
  }
}

}  // namespace testing_ui
