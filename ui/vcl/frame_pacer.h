// FramePacer: shows a control's changes at the display's pace rather than at
// the pace of its data. A scan may change a label and a grid thousands of
// times a second; each change takes effect in the control's data at once
// (its text, its cells), while the pixels follow at the next frame, at most
// one period later. Painting once per change would spend the scan's time
// drawing what no one can see.
//
// The frame is a window timer, so it arrives through whatever loop handles
// the window's messages: the application's, or the scan's own at each probe.
#pragma once

#include <windows.h>

namespace vcl {

class FramePacer {
 public:
  // About the refresh interval of a screen, a little longer.
  static constexpr UINT kPeriodMs = 30;
  // Above the ids that the controls' standard classes use for their own timers.
  static constexpr UINT_PTR kTimerId = 0x5CA7;

  // Asks for a frame of `window`: WM_TIMER with kTimerId comes within one
  // period, once, however often this is called meanwhile. False if no timer
  // could be had; the caller then shows its changes at once.
  bool Request(HWND window) {
    if (pending_) return true;
    pending_ = window && SetTimer(window, kTimerId, kPeriodMs, nullptr) != 0;
    return pending_;
  }

  // Call for WM_TIMER: true if it is the frame asked for, which the caller
  // then shows.
  bool IsFrame(HWND window, WPARAM timerId) {
    if (timerId != kTimerId) return false;
    KillTimer(window, kTimerId);
    pending_ = false;
    return true;
  }

  bool Pending() const { return pending_; }

 private:
  bool pending_ = false;
};

}  // namespace vcl
