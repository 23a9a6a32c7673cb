// TGroupBox: a captioned frame around a group of controls, which are its
// children.
#pragma once

#include "ui/vcl/control.h"

namespace vcl {

class TGroupBox : public TControl {
 public:
  TGroupBox(TControl& parent, const Bounds& bounds, const std::wstring& caption);

 protected:
  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace vcl
