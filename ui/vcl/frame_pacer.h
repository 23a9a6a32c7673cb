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
  // Drawing may take a fiftieth of the time at most: where one frame takes
  // longer than a fiftieth of the period to draw, the next comes later, but
  // never later than this. Most frames take well under that (a label, a few
  // cells: a fraction of a millisecond); the ones that do not are a slow
  // display, a remote session, and a scroll bar drawn by Wine, which costs
  // 3 to 4 ms: a grid whose thumb shrinks with every finding would
  // otherwise spend a tenth of a scan drawing it.
  static constexpr UINT kLongestPeriodMs = 250;
  static constexpr double kDrawingShare = 1.0 / 50;
  // Above the ids that the controls' standard classes use for their own timers.
  static constexpr UINT_PTR kTimerId = 0x5CA7;

  // Asks for a frame of `window`: WM_TIMER with kTimerId comes within one
  // period, once, however often this is called meanwhile. False if no timer
  // could be had; the caller then shows its changes at once.
  bool Request(HWND window) {
    if (pending_) return true;
    pending_ = window && SetTimer(window, kTimerId, Period(), nullptr) != 0;
    return pending_;
  }

  // Measures a stretch of drawing, from construction to destruction; the
  // next frame's period follows from the longest one since the last frame.
  class Drawing {
   public:
    explicit Drawing(FramePacer& pacer) : pacer_(pacer) { QueryPerformanceCounter(&start_); }
    ~Drawing() {
      LARGE_INTEGER end, frequency;
      QueryPerformanceCounter(&end);
      QueryPerformanceFrequency(&frequency);
      const double ms = double(end.QuadPart - start_.QuadPart) * 1000.0 / double(frequency.QuadPart);
      if (ms > pacer_.drawingMs_) pacer_.drawingMs_ = ms;
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

   private:
    FramePacer& pacer_;
    LARGE_INTEGER start_;
  };

  UINT Period() const {
    const double wanted = drawingMs_ / kDrawingShare;
    if (wanted <= kPeriodMs) return kPeriodMs;
    return wanted >= kLongestPeriodMs ? kLongestPeriodMs : UINT(wanted);
  }

  // Call for WM_TIMER: true if it is the frame asked for, which the caller
  // then shows.
  bool IsFrame(HWND window, WPARAM timerId) {
    if (timerId != kTimerId) return false;
    KillTimer(window, kTimerId);
    pending_ = false;
    drawingMs_ = 0;
    return true;
  }

 private:
  bool pending_ = false;
  double drawingMs_ = 0;  // the longest drawing since the last frame
};

}  // namespace vcl
