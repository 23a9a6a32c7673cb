/*
 * Paints a small grid into an off-screen bitmap and reads pixels back, so the colours PaintGrid
 * uses are checked without a window. The fixture selects a range and sizes the viewport, Paint
 * draws with the options of the test, and Pixel and Count inspect the result. The sample points
 * are fixed, so they hold only for the report grid's column widths and row height.
 */
#include "ui/vcl/grid_painter.h"

#include "ui/vcl/grid_handles.h"
#include "ui/vcl/handles.h"

#include "report_grid_shape.h"

#include <gtest/gtest.h>

namespace vcl {
namespace {

// The report grid in its client area, cells (1,2) to (2,3) selected,
// painted into a bitmap.
class GridPainterTest : public ::testing::Test {
 protected:
  GridPainterTest() : model_(ReportGridModel()), view_(model_) {
    // The plain move sets the anchor at (1,2); the extending one stretches the range to (2,3),
    // which becomes the current cell.
    model_.MoveTo({1, 2}, false);
    model_.MoveTo({2, 3}, true);
    view_.SetClientSize(kReportClientWidth, kReportClientHeight);
  }
  void Paint(const GridPaintOptions& options) {
    // A failed ASSERT_TRUE leaves only this function, not the test that called it.
    ASSERT_TRUE(dc_.Get() && bitmap_.Get());
    PaintGrid(dc_.Get(), model_, view_, options);
  }
  COLORREF Pixel(int x, int y) const { return GetPixel(dc_.Get(), x, y); }
  // How many pixels of the rectangle have the colour.
  int Count(const PixelRect& r, COLORREF colour) const {
    // Right and bottom are excluded, so the line pixels after a cell are not counted.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += Pixel(x, y) == colour;
    }
    return n;
  }

  // The view needs the model built first. Destruction runs in reverse, so the guard goes before
  // the bitmap and device context it was given.
  GridModel model_;
  GridViewport view_;
  OwnedMemoryDc dc_{CreateCompatibleDC(nullptr)};
  OwnedBitmap bitmap_{CreateBitmap(kReportClientWidth, kReportClientHeight, 1, 32, nullptr)};
  SelectionGuard selected_{dc_.Get(), bitmap_.Get()};
};

TEST_F(GridPainterTest, DrawsHeaderCellsSelectionAndLinesInTheSystemColours) {
  Paint(GridPaintOptions{});
  const COLORREF line = GetSysColor(COLOR_BTNSHADOW);
  // Rows repeat every 21 pixels: y 50 is in row 2 (42 to 61) and y 70 in row 3 (63 to 82), both
  // selected.
  struct Case { const char* what; int x, y; COLORREF colour; } cases[] = {
      {"header cell", 40, 10, GetSysColor(COLOR_BTNFACE)},
      {"plain cell", 40, 30, GetSysColor(COLOR_WINDOW)},
      {"selected cell", 150, 50, GetSysColor(COLOR_HIGHLIGHT)},
      {"selected cell of the next column", 350, 70, GetSysColor(COLOR_HIGHLIGHT)},
      {"line between columns", 91, 30, line},
      {"line between rows", 40, 41, line},
      {"line below the header", 40, 20, GetSysColor(COLOR_WINDOWFRAME)},
      {"right of the last column", 410, 30, GetSysColor(COLOR_WINDOW)},
      {"below the last row", 40, 120, GetSysColor(COLOR_WINDOW)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.what;
  }
}

TEST_F(GridPainterTest, TakesEveryColourFromItsPalette) {
  // A high-contrast scheme, each colour told apart from the others, and from
  // the system's white and grey of the header's raised edge, so that one
  // used in the place of another shows.
  GridPalette contrast;
  contrast.window = RGB(0, 0, 0);
  contrast.windowText = RGB(250, 255, 250);
  contrast.highlight = RGB(26, 235, 255);
  contrast.highlightText = RGB(1, 2, 3);
  contrast.header = RGB(0, 0, 96);
  contrast.headerText = RGB(255, 255, 0);
  contrast.cellLine = RGB(0, 255, 0);
  contrast.headerLine = RGB(255, 0, 255);
  // One cell of each kind gets text: header, plain and selected.
  for (GridCoord c : {GridCoord{0, 0}, GridCoord{0, 1}, GridCoord{1, 2}}) {
    model_.SetCell(c.col, c.row, L"MMMM");
  }
  GridPaintOptions options;
  options.palette = contrast;
  Paint(options);

  struct Case { const char* what; int x, y; COLORREF colour; } cases[] = {
      {"header cell", 84, 10, contrast.header},
      {"plain cell", 84, 30, contrast.window},
      {"selected cell", 250, 50, contrast.highlight},
      {"line between columns", 91, 30, contrast.cellLine},
      {"line between rows", 60, 41, contrast.cellLine},
      {"line below the header", 60, 20, contrast.headerLine},
      {"below the last row", 40, 120, contrast.window},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.what;
  }
  // Each text in its own colour, and none in another's.
  struct Text { const char* what; GridCoord cell; COLORREF colour; } texts[] = {
      {"header text", {0, 0}, contrast.headerText},
      {"cell text", {0, 1}, contrast.windowText},
      {"selected text", {1, 2}, contrast.highlightText},
  };
  for (const Text& t : texts) {
    const PixelRect r = view_.CellRect(t.cell);
    // The number of text pixels depends on the font, so a lower bound is enough here.
    EXPECT_GT(Count(r, t.colour), 10) << t.what;
    for (const Text& other : texts) {
      if (other.colour != t.colour) {
        EXPECT_EQ(Count(r, other.colour), 0) << t.what << " / " << other.what;
      }
    }
  }
}

}  // namespace
}  // namespace vcl
