/*
 * Times one WM_NULL round trip between two threads: one owns a message-only window and runs its
 * message loop, the other sleeps until Ask, sends, stores the time and signals Took. Events hand
 * the data over, so each Took needs an Ask of its own before it.
 */
#include "idle_answer.h"

namespace testing_ui {

namespace {
// Only a hang comes near it.
constexpr DWORD kGuardMs = 60000;
}  // namespace

IdleAnswer::IdleAnswer()
    : ready_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      asked_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      answered_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      answering_([this] { Answer(); }),
      asking_([this] { Asker(); }) {
  // Until the window exists, Ask would have nothing to send to.
  WaitForSingleObject(ready_, kGuardMs);
}

IdleAnswer::~IdleAnswer() {
  stopping_ = true;
  SetEvent(asked_);
  asking_.join();
  // The asking thread is joined first because it sends to this window, whose loop WM_QUIT ends.
  PostMessageW(window_, WM_QUIT, 0, 0);
  answering_.join();
  CloseHandle(ready_);
  CloseHandle(asked_);
  CloseHandle(answered_);
}

void IdleAnswer::Ask() { SetEvent(asked_); }

std::chrono::milliseconds IdleAnswer::Took() {
  WaitForSingleObject(answered_, kGuardMs);
  return took_;
}

void IdleAnswer::Answer() {
  window_ = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
  SetEvent(ready_);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
  DestroyWindow(window_);
}

void IdleAnswer::Asker() {
  for (;;) {
    WaitForSingleObject(asked_, INFINITE);
    if (stopping_) return;
    const auto sent = std::chrono::steady_clock::now();
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, kGuardMs, &result);
    took_ = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent);
    SetEvent(answered_);
  }
}

}  // namespace testing_ui
