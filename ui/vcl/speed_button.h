// TSpeedButton: a raised push button for the mouse. It never keeps the
// keyboard focus and has no shortcut; it may carry a picture, with its own
// look for the disabled state, and a tooltip.
#pragma once

#include <functional>
#include <string>

#include "ui/vcl/control.h"
#include "ui/vcl/glyph.h"
#include "ui/vcl/handles.h"

namespace vcl {

class TSpeedButton : public TControl {
 public:
  TSpeedButton(TControl& parent, const Bounds& bounds, const std::wstring& caption);

  // Runs on a click, never while the button is disabled.
  std::function<void()> OnClick;

  // The picture in the middle of the button, and the one shown while the
  // button is disabled.
  void SetGlyph(const Glyph& normal, const Glyph& disabled);
  // A tooltip that appears half a second after the pointer comes to rest on
  // the button, just below the pointer, and goes after two and a half seconds.
  // A button with a picture and no caption is also named by its hint for
  // screen readers; the name is not drawn.
  void SetHint(const std::wstring& hint);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
  void CommandReflected(WORD code) override;

 private:
  OwnedImageList images_;
  OwnedWindow tooltip_;
  std::wstring hint_;
};

}  // namespace vcl
