#include "handled_wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "pump_until.h"
#include "ui/vcl/application.h"

namespace testing_ui {

namespace {
// Far beyond anything the tests do, on any machine: only a hang reaches it.
constexpr std::chrono::seconds kHangGuard{180};
}  // namespace

bool RunEventsUntil(const std::function<bool()>& done) {
  // Each round handles what waits, at the top of the loop: a handler that
  // runs a scan or a listing returns only when that work is over.
  if (HandleEventsUntil([] { vcl::Application().ProcessMessages(); }, done, kHangGuard)) return true;
  ADD_FAILURE() << "the window did not get there within " << kHangGuard.count() << " s";
  return false;
}

bool HandleEverythingPosted(TForm1& form) {
  // Posted messages are handled in the order they were posted: the marker
  // comes after everything posted before it. It outlives a failed wait.
  const auto handled = std::make_shared<bool>(false);
  form.Post([handled] { *handled = true; });
  return RunEventsUntil([handled] { return *handled; });
}

}  // namespace testing_ui
