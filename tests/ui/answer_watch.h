// Whether a window answers: from a thread of its own, a message is sent to
// the window again and again, and the time until its thread handles it is
// kept. The window's thread pauses the watch while it does the test's own
// work; a round that a pause touched is not counted. A window that does not
// answer for a long time ends the process with `onHang`, so that a hang
// fails the test instead of stopping it.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

namespace testing_ui {

class AnswerWatch {
 public:
  AnswerWatch(std::chrono::milliseconds hangLimit, std::function<void()> onHang);
  ~AnswerWatch();
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;

  // The window to ask; nullptr for none.
  void Watch(HWND window);
  void Pause();
  void Resume();

  // The longest time a counted round waited for its answer, since the last
  // call (and then starts again from 0).
  std::chrono::milliseconds TakeLongest();

 private:
  void Run();

  const std::chrono::milliseconds hangLimit_;
  const std::function<void()> onHang_;
  std::atomic<HWND> window_{nullptr};
  std::atomic<bool> paused_{true};
  std::atomic<std::uint64_t> epoch_{0};
  std::atomic<bool> stopping_{false};
  std::mutex longestLock_;
  std::chrono::milliseconds longest_{0};
  std::thread thread_;
};

// Pauses the watch for as long as it lives.
class AnswerWatchPause {
 public:
  explicit AnswerWatchPause(AnswerWatch& watch) : watch_(watch) { watch_.Pause(); }
  ~AnswerWatchPause() { watch_.Resume(); }
  AnswerWatchPause(const AnswerWatchPause&) = delete;
  AnswerWatchPause& operator=(const AnswerWatchPause&) = delete;

 private:
  AnswerWatch& watch_;
};

}  // namespace testing_ui
