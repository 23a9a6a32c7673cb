#include "ui/vcl/grid_painter.h"

#include "ui/vcl/grid_handles.h"
#include "ui/vcl/handles.h"

#include <gtest/gtest.h>

namespace vcl {
namespace {

TEST(GridPainter, DrawsHeaderCellsSelectionAndLinesInTheirColours) {
  GridModel model(3, 5, 1, 0, 20);
  model.SetColWidth(0, 91);
  model.SetColWidth(1, 190);
  model.SetColWidth(2, 120);
  model.MoveTo({1, 2}, false);
  model.MoveTo({2, 3}, true);
  GridViewport view(model);
  view.SetClientSize(421, 167);

  OwnedMemoryDc dc(CreateCompatibleDC(nullptr));
  OwnedBitmap bitmap(CreateBitmap(421, 167, 1, 32, nullptr));
  ASSERT_TRUE(dc.Get() && bitmap.Get());
  SelectionGuard selected(dc.Get(), bitmap.Get());
  PaintGrid(dc.Get(), model, view, GridPaintOptions{});

  const COLORREF silver = RGB(192, 192, 192);
  struct Case { const char* what; int x, y; COLORREF colour; } cases[] = {
      {"header cell", 40, 10, GetSysColor(COLOR_BTNFACE)},
      {"plain cell", 40, 30, GetSysColor(COLOR_WINDOW)},
      {"selected cell", 150, 50, GetSysColor(COLOR_HIGHLIGHT)},
      {"selected cell of the next column", 350, 70, GetSysColor(COLOR_HIGHLIGHT)},
      {"line between columns", 91, 30, silver},
      {"line between rows", 40, 41, silver},
      {"right of the last column", 410, 30, GetSysColor(COLOR_WINDOW)},
      {"below the last row", 40, 120, GetSysColor(COLOR_WINDOW)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPixel(dc.Get(), c.x, c.y), c.colour) << c.what;
  }
}

}  // namespace
}  // namespace vcl
