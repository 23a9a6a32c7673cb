/*
 * A background thread sends WM_NULL to the window in rounds and keeps the longest wait until
 * TakeLongest resets it. Watch, Pause and Resume raise a shared epoch, and a round that sees it
 * change is dropped. Nothing is measured until both Watch and Resume were called.
 */
#include "answer_watch.h"

#include <algorithm>
#include <utility>

namespace testing_ui {

namespace {
using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kBetweenRounds{15};
}  // namespace

// thread_ is declared last, so the fields Run uses are initialised before it starts.
AnswerWatch::AnswerWatch(std::chrono::milliseconds hangLimit, std::function<void()> onHang)
    : hangLimit_(hangLimit), onHang_(std::move(onHang)), thread_([this] { Run(); }) {}

AnswerWatch::~AnswerWatch() {
  stopping_ = true;
  thread_.join();
}

void AnswerWatch::Watch(HWND window) {
  ++epoch_;
  window_ = window;
}

void AnswerWatch::Pause() {
  // A Pause and Resume within one wait would leave paused_ looking unchanged; the epoch still
  // shows them.
  ++epoch_;
  paused_ = true;
}

void AnswerWatch::Resume() {
  ++epoch_;
  paused_ = false;
}

std::chrono::milliseconds AnswerWatch::TakeLongest() {
  const std::lock_guard<std::mutex> lock(longestLock_);
  return std::exchange(longest_, std::chrono::milliseconds{0});
}

void AnswerWatch::Run() {
  while (!stopping_) {
    std::this_thread::sleep_for(kBetweenRounds);
    const std::uint64_t epoch = epoch_;
    const HWND window = window_;
    if (paused_ || !window) continue;
    const Clock::time_point sent = Clock::now();
    DWORD_PTR result = 0;
    // Asked again every second, so that a pause in the meantime is seen;
    // the time counts from the first asking.
    bool answered = false;
    while (!answered && !stopping_ && epoch_ == epoch) {
      // An error other than a timeout, such as a destroyed window, ends the round instead of
      // counting towards a hang.
      answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 1000, &result) != 0 ||
                 GetLastError() != ERROR_TIMEOUT;
      // Checked after each one-second try, so a limit of 2500 ms is noticed after about 3 s.
      if (!answered && epoch_ == epoch && Clock::now() - sent > hangLimit_) {
        onHang_();
        return;
      }
    }
    if (!answered || epoch_ != epoch) continue;
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
    const std::lock_guard<std::mutex> lock(longestLock_);
    longest_ = std::max(longest_, waited);
  }
}

}  // namespace testing_ui
