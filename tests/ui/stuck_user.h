// A user at the window while its work (a scan, the base's measure, a
// listing) waits for a call that does not return: from a thread of its own,
// once the work waits, the user asks the window a question, damages a label,
// then presses Esc or closes the window, and sees what the window did with
// each while the call still had not returned. Everything waits for an
// event: the call stuck, the message answered, the paint, the work ended.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

#include "ui/Unit1.h"

namespace testing_ui {

// Sets an event when `window` gets a message `wanted` picks.
class MessageWatch {
 public:
  MessageWatch(HWND window, std::function<bool(UINT, WPARAM)> wanted);
  ~MessageWatch();
  MessageWatch(const MessageWatch&) = delete;
  MessageWatch& operator=(const MessageWatch&) = delete;

  // Forgets what came so far.
  void Reset();
  // Whether it came within the guard (only a hang comes near it).
  bool Wait();

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self);

  HWND window_;
  std::function<bool(UINT, WPARAM)> wanted_;
  HANDLE event_;
};

class StuckUser {
 public:
  enum class Act { Esc, Close };
  struct Seen {
    bool stuck = false;
    bool answered = false, answeredStuck = false;
    std::chrono::milliseconds answer{}, idleAnswer{};
    bool painted = false, paintedStuck = false;
    bool ended = false, endedStuck = false;
    std::chrono::milliseconds end{}, idleEnd{};
  };

  // On the window's thread, before the work starts: watches Label4's paints
  // and Начать, which is enabled again (or destroyed) when the work is over.
  explicit StuckUser(TForm1& form);

  // On the user's thread: `stuck()` waits until the work waits for the
  // call (false if it never did); `stillStuck()` tells whether the call
  // still has not returned.
  Seen Play(Act act, const std::function<bool()>& stuck, const std::function<bool()>& stillStuck);

  // What the window must have done: answered and painted while the call
  // was stuck, and ended its work, each within the bound.
  static void ExpectAnsweredAndEnded(const Seen& seen);

 private:
  TForm1& form_;
  MessageWatch painted_;
  MessageWatch ended_;
};

}  // namespace testing_ui
