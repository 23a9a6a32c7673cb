// TLabel: static text drawn by ourselves on the button-face background.
// Either sized to its text, or of a fixed size with the text wrapped at word
// breaks onto as many whole lines as fit, the rest clipped without an
// ellipsis. An '&' in the text underlines the next character unless the label
// shows its text literally. A new text is the label's text at once, for
// every reader (WM_GETTEXT); its pixels, and the copy the system keeps of a
// window's text, follow at the next frame (see FramePacer). Storing that
// copy costs a round trip to the window system, which a scan naming each
// file would pay thousands of times a second.
#pragma once

#include "ui/vcl/control.h"
#include "ui/vcl/frame_pacer.h"

namespace vcl {

struct LabelOptions {
  bool autoSize = true;       // sized to its text, on one line
  bool showAccelChar = true;  // '&' underlines the next character
};

class TLabel : public TControl {
 public:
  TLabel(TControl& parent, const Bounds& bounds, const std::wstring& text,
         LabelOptions options = {});

  void SetText(const std::wstring& text) override;

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  UINT DrawFlags() const;
  void FitToText();
  void Paint();
  void ShowFrame();

  LabelOptions options_;
  FramePacer frames_;
  std::wstring text_;
  bool systemCopyStale_ = false;
};

}  // namespace vcl
