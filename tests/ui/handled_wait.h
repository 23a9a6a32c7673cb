// Waiting for the window to have handled what was posted to it, the way a
// user's keys and drops arrive: a marker is posted behind them, and the
// thread's event loop runs until the marker is handled and every handler
// it ran inside has returned. A scan or a listing runs inside the handler
// of the event that started it, so when the wait returns, that work and
// whatever it started in turn are over. No time is waited for: the limit
// is only a guard against a hang.
#pragma once

#include <functional>

#include "ui/Unit1.h"

namespace testing_ui {

// Runs the event loop until `done()` holds between two of its top-level
// events. Fails the test (and returns false) if that takes longer than the
// guard.
bool RunEventsUntil(const std::function<bool()>& done);

// Runs the event loop until everything posted to the thread before this
// call has been handled, and the work it started has returned.
bool HandleEverythingPosted(TForm1& form);

}  // namespace testing_ui
