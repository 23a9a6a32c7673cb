// TLabel: static text drawn by ourselves on the button-face background.
// Either sized to its text, or of a fixed size with the text wrapped at word
// breaks onto as many whole lines as fit, the rest clipped without an
// ellipsis. An '&' in the text underlines the next character unless the label
// shows its text literally. A new text is the label's text at once; its
// pixels follow at the next frame (see FramePacer).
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

  LabelOptions options_;
  FramePacer frames_;
};

}  // namespace vcl
