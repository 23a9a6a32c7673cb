// The report grid's shape at 96 DPI, for the tests of its window-free
// parts: columns 91, 190 and 120 wide, rows 20 high plus a line, a header
// row, in the 421 x 167 client area of the 425 x 171 control with its
// 2-pixel sunken edge.
#pragma once

#include "ui/vcl/grid_model.h"

namespace vcl {

constexpr int kReportClientWidth = 421;
constexpr int kReportClientHeight = 167;

inline GridModel ReportGridModel() {
  GridModel model(3, 5, 1, 0, 20);
  model.SetColWidth(0, 91);
  model.SetColWidth(1, 190);
  model.SetColWidth(2, 120);
  return model;
}

}  // namespace vcl
