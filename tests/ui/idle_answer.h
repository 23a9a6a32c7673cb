// How long the system takes, at a given moment, to hand a message to a
// thread that waits for nothing else and bring its answer back: what a
// loaded machine itself adds to any window's answer. A test that bounds how
// soon the window answers bounds the window's time over this one, measured
// at the same moment, so that load, which delays both alike, cannot fail it.
#pragma once

#include <windows.h>

#include <chrono>
#include <thread>

namespace testing_ui {

class IdleAnswer {
 public:
  IdleAnswer();
  ~IdleAnswer();
  IdleAnswer(const IdleAnswer&) = delete;
  IdleAnswer& operator=(const IdleAnswer&) = delete;

  // Sends WM_NULL to the idle thread's window now, from a thread of its own.
  void Ask();
  // Waits for the answer to the last Ask: how long it took.
  std::chrono::milliseconds Took();

 private:
  void Answer();
  void Asker();

  HANDLE ready_;
  HANDLE asked_;
  HANDLE answered_;
  HWND window_ = nullptr;
  bool stopping_ = false;
  std::chrono::milliseconds took_{0};
  std::thread answering_;
  std::thread asking_;
};

}  // namespace testing_ui
