#include "stuck_user.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <iostream>

#include "idle_answer.h"

namespace testing_ui {

namespace {

using std::chrono::milliseconds;

// How much longer than an idle thread of this process, asked at the same
// moment, the window may take to answer a message, or to end its work
// after Esc or a close: a person takes well over a tenth of a second as an
// answer at once. The idle thread's time is what the machine itself adds
// (a loaded machine delays both alike), so load cannot fail the bound; a
// window that waits in the call does not answer at all until it returns.
constexpr milliseconds kBound{100};
// Only a hang comes near it.
constexpr milliseconds kGuard{20000};

milliseconds Since(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - from);
}

}  // namespace

MessageWatch::MessageWatch(HWND window, std::function<bool(UINT, WPARAM)> wanted)
    : window_(window), wanted_(std::move(wanted)), event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  SetWindowSubclass(window_, &Proc, 0, reinterpret_cast<DWORD_PTR>(this));
}

MessageWatch::~MessageWatch() {
  if (IsWindow(window_)) RemoveWindowSubclass(window_, &Proc, 0);
  CloseHandle(event_);
}

void MessageWatch::Reset() { ResetEvent(event_); }

bool MessageWatch::Wait() { return WaitForSingleObject(event_, DWORD(kGuard.count())) == WAIT_OBJECT_0; }

LRESULT CALLBACK MessageWatch::Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  auto& watch = *reinterpret_cast<MessageWatch*>(self);
  if (watch.wanted_(msg, wp)) SetEvent(watch.event_);
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(w, &Proc, 0);
  return DefSubclassProc(w, msg, wp, lp);
}

StuckUser::StuckUser(TForm1& form)
    : form_(form),
      painted_(form.Label4.Handle(), [](UINT msg, WPARAM) { return msg == WM_PAINT; }),
      ended_(form.SButton2.Handle(),
             [](UINT msg, WPARAM wp) { return (msg == WM_ENABLE && wp) || msg == WM_DESTROY; }) {}

StuckUser::Seen StuckUser::Play(Act act, const std::function<bool()>& stuck,
                                const std::function<bool()>& stillStuck) {
  Seen seen;
  IdleAnswer idle;
  seen.stuck = stuck();
  if (!seen.stuck) return seen;

  idle.Ask();
  auto from = std::chrono::steady_clock::now();
  DWORD_PTR result = 0;
  seen.answered =
      SendMessageTimeoutW(form_.Handle(), WM_NULL, 0, 0, SMTO_NORMAL, UINT(kGuard.count()), &result) != 0;
  seen.answer = Since(from);
  seen.idleAnswer = idle.Took();
  seen.answeredStuck = stillStuck();

  painted_.Reset();
  InvalidateRect(form_.Label4.Handle(), nullptr, TRUE);
  seen.painted = painted_.Wait();
  seen.paintedStuck = stillStuck();

  idle.Ask();
  from = std::chrono::steady_clock::now();
  if (act == Act::Esc) {
    PostMessageW(form_.ListBox2.Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
  } else {
    PostMessageW(form_.Handle(), WM_CLOSE, 0, 0);
  }
  seen.ended = ended_.Wait();
  seen.end = Since(from);
  seen.idleEnd = idle.Took();
  seen.endedStuck = stillStuck();
  return seen;
}

void StuckUser::ExpectAnsweredAndEnded(const Seen& seen) {
  ASSERT_TRUE(seen.stuck) << "the work never waited for the call";
  EXPECT_TRUE(seen.answered && seen.answeredStuck);
  EXPECT_LE(seen.answer, seen.idleAnswer + kBound);
  EXPECT_TRUE(seen.painted && seen.paintedStuck);
  EXPECT_TRUE(seen.ended && seen.endedStuck);
  EXPECT_LE(seen.end, seen.idleEnd + kBound);
  std::cout << "answered in " << seen.answer.count() << " ms (an idle thread " << seen.idleAnswer.count()
            << " ms), ended in " << seen.end.count() << " ms (" << seen.idleEnd.count() << " ms)\n";
}

}  // namespace testing_ui
