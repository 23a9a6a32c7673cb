// The window's layout: every control where the layout puts it (scaled with
// the font as the window is built), the page control following the window's
// edges, scroll bars once the window is smaller than its fixed controls (as
// only a screen smaller than it can make it), and the keyboard focus.

#include <map>

#include "window_fixture.h"

#include <commctrl.h>

namespace testing_ui {
namespace {

// Each test gets a freshly started program. The base is written before the start, so the window
// finds it there.
class LayoutTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteBase(BaseOf({1}));
    StartProgram();
  }
  // Takes a place in the layout's own units, as left, top, width and height, and gives it in
  // pixels at the scale the window was built with, so the expected places hold at other DPIs too.
  RECT Scaled(int left, int top, int width, int height) const {
    return form->Scale()(vcl::Bounds{left, top, width, height});
  }
  void ResizeClient(int width, int height) {
    // AdjustWindowRectEx moves the edges outwards from the client area: with 8-pixel side borders
    // a width of 449 becomes -8 to 457, so the window's width is the difference, 465. It makes no
    // room for scroll bars; once one shows, the client area is smaller than asked for.
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, GetWindowLongW(form->Handle(), GWL_STYLE), FALSE,
                       GetWindowLongW(form->Handle(), GWL_EXSTYLE));
    SetWindowPos(form->Handle(), nullptr, 0, 0, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
    Pump();
  }
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// Position, then size: the edges 80, 128, 150, 141 read "80,128 70x13".
std::string Show(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

TEST_F(LayoutTest, ControlsSitWhereTheLayoutPutsThem) {
  RECT client;
  GetClientRect(form->Handle(), &client);
  EXPECT_TRUE(SameRect(client, Scaled(0, 0, 449, 413))) << Show(client);

  // Each place is relative to the control's parent, so ListBox2's counts from GroupBox1's corner.
  // The status bar's is taken from the real client area: at a height of 413 and a bar of 19 it
  // starts at 394.
  const struct {
    const char* name;
    HWND window;
    HWND parent;
    RECT expected;
  } cases[] = {
      {"GroupBox1", form->GroupBox1.Handle(), form->Handle(), Scaled(8, 8, 433, 113)},
      {"ListBox2", form->ListBox2.Handle(), form->GroupBox1.Handle(), Scaled(4, 34, 397, 73)},
      {"SpeedButton1", form->SpeedButton1.Handle(), form->GroupBox1.Handle(),
       Scaled(404, 32, 23, 22)},
      {"SButton2", form->SButton2.Handle(), form->Handle(), Scaled(8, 123, 65, 65)},
      {"Label2", form->Label2.Handle(), form->Handle(), Scaled(152, 128, 217, 28)},
      {"PageControl1", form->PageControl1.Handle(), form->Handle(), Scaled(8, 192, 433, 199)},
      {"SBar1", form->SBar1.Handle(), form->Handle(),
       RECT{0, client.bottom - form->Scale()(19), client.right, client.bottom}},
  };
  for (const auto& c : cases) {
    // The same numbers under another parent would be another place on the screen, so the parent is
    // checked as well.
    EXPECT_EQ(GetParent(c.window), c.parent) << c.name;
    const RECT r = RectInParent(c.window);
    EXPECT_TRUE(SameRect(r, c.expected)) << c.name << ": " << Show(r) << " instead of "
                                         << Show(c.expected);
  }
  // Labels sized to their text start where the layout puts them.
  EXPECT_EQ(RectInParent(form->Label4.Handle()).left, form->Scale()(80));
  EXPECT_EQ(RectInParent(form->Label6.Handle()).top, form->Scale()(16));
  // The grid fills its page.
  RECT page, grid;
  // A client rectangle starts at 0,0, so equality means that the grid begins at the page's corner
  // and covers it whole.
  GetClientRect(form->TabSheet1.Handle(), &page);
  grid = RectInParent(form->SGrid1.Handle());
  EXPECT_TRUE(SameRect(grid, page)) << Show(grid);
}

TEST_F(LayoutTest, AtDesignSizeTheFontIsThirteenPixelsAndLabelsFitTheirText) {
  // The numbers below are plain pixels, not scaled ones, and hold only for this font height.
  if (form->Scale().FontHeight() != 13) GTEST_SKIP() << "the screen is not at 96 DPI";
  const RECT label4 = RectInParent(form->Label4.Handle());
  const RECT label6 = RectInParent(form->Label6.Handle());
  EXPECT_TRUE(SameRect(label4, RECT{80, 128, 150, 141})) << Show(label4);
  EXPECT_TRUE(SameRect(label6, RECT{4, 16, 182, 29})) << Show(label6);
  RECT grid;
  GetClientRect(form->SGrid1.Handle(), &grid);
  RECT outer = RectInParent(form->SGrid1.Handle());
  // The page control is 433x199; its borders and tabs take 8 pixels across and 28 down, which
  // leaves 425x171.
  EXPECT_EQ(outer.right - outer.left, 425) << Show(outer);
  EXPECT_EQ(outer.bottom - outer.top, 171) << Show(outer);
}

TEST_F(LayoutTest, StatusBarHasThreePanelsWithEdgesAt350And400) {
  // SB_GETPARTS returns the number of panels and fills in their right edges. An edge of -1 means
  // that the panel runs to the bar's right end.
  int edges[3] = {};
  ASSERT_EQ(SendMessageW(form->SBar1.Handle(), SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)),
            3);
  EXPECT_EQ(edges[0], form->Scale()(350));
  EXPECT_EQ(edges[1], form->Scale()(400));
  EXPECT_EQ(edges[2], -1);
  EXPECT_TRUE(GetWindowLongW(form->SBar1.Handle(), GWL_STYLE) & SBARS_SIZEGRIP);
}

TEST_F(LayoutTest, WideningTheWindowWidensOnlyThePageControlAndWhatFillsIt) {
  std::map<HWND, RECT> before;
  const HWND fixed[] = {form->GroupBox1.Handle(), form->Label6.Handle(),
                        form->ListBox2.Handle(),  form->SpeedButton1.Handle(),
                        form->SButton2.Handle(),  form->Label4.Handle(),
                        form->Label2.Handle()};
  for (HWND w : fixed) before[w] = RectInParent(w);
  const RECT page = RectInParent(form->PageControl1.Handle());
  const RECT sheet = RectInParent(form->TabSheet1.Handle());
  const RECT grid = RectInParent(form->SGrid1.Handle());

  RECT client;
  GetClientRect(form->Handle(), &client);
  ResizeClient(client.right + 100, client.bottom + 60);

  for (HWND w : fixed) EXPECT_TRUE(SameRect(RectInParent(w), before[w])) << Show(before[w]);
  // The array is filled after the resize, so `now` holds the new places, while `was` was read
  // before it. The growth is in plain pixels, 100 and 60, at any scale.
  const struct {
    const char* name;
    RECT was;
    RECT now;
  } grown[] = {{"PageControl1", page, RectInParent(form->PageControl1.Handle())},
               {"TabSheet1", sheet, RectInParent(form->TabSheet1.Handle())},
               {"SGrid1", grid, RectInParent(form->SGrid1.Handle())}};
  for (const auto& g : grown) {
    EXPECT_EQ(g.now.left, g.was.left) << g.name;
    EXPECT_EQ(g.now.top, g.was.top) << g.name;
    EXPECT_EQ(g.now.right, g.was.right + 100) << g.name;
    EXPECT_EQ(g.now.bottom, g.was.bottom + 60) << g.name;
  }
}

// The window cannot be made smaller than its layout, but a screen may be:
// on one, the window shows scroll bars. Here the system's own least size
// stands in for the window's, as if the screen were that small.
LRESULT CALLBACK WithoutLeastSize(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) {
  // Answering here keeps the message from the window's own handler, which would hold the size at
  // its least; everything else goes on down the chain.
  if (msg == WM_GETMINMAXINFO) return DefWindowProcW(w, msg, wp, lp);
  return DefSubclassProc(w, msg, wp, lp);
}

TEST_F(LayoutTest, ScrollBarsAppearOnlyWhenTheClientAreaIsSmallerThanTheFixedControls) {
  SetWindowSubclass(form->Handle(), &WithoutLeastSize, 1, 0);
  const SIZE need = form->ContentExtent();
  // 441 is the group box's right edge, 8 + 433. 207 is SButton2's bottom, 123 + 65 = 188, plus the
  // status bar's 19. The page control, which follows the window's edges, does not count.
  EXPECT_EQ(need.cx, form->Scale()(441));
  EXPECT_EQ(need.cy, form->Scale()(207));
  // A bar takes its thickness from the other direction. The 40 spare pixels there leave room for
  // it, so that one bar does not bring on the second.
  const struct {
    int width, height;
    bool horizontal, vertical;
  } cases[] = {
      {int(need.cx), int(need.cy) + 40, false, false},
      {int(need.cx) - 30, int(need.cy) + 40, true, false},
      {int(need.cx) + 40, int(need.cy) - 30, false, true},
      {int(need.cx) - 30, int(need.cy) - 30, true, true},
  };
  // One window goes through all the cases, so a bar must also go away again: the third case
  // expects the horizontal bar of the second to be gone.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    ResizeClient(c.width, c.height);
    const LONG style = GetWindowLongW(form->Handle(), GWL_STYLE);
    EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal);
    EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical);
  }
  // A failed EXPECT does not leave the test, so the subclass is removed in that case too.
  RemoveWindowSubclass(form->Handle(), &WithoutLeastSize, 1);
}

TEST_F(LayoutTest, ListHasTheFocusAtStartAndTabGoesToThePagesThenTheGrid) {
  // GetFocus tells only of the calling thread's focus, and gives null while another program's
  // window is active.
  SetForegroundWindow(form->Handle());
  Pump();
  EXPECT_EQ(GetFocus(), form->ListBox2.Handle());
  const HWND order[] = {form->PageControl1.Handle(), form->SGrid1.Handle()};
  for (HWND next : order) {
    // Both messages are posted before either is handled, so the key's release goes to the control
    // that had the focus when it was pressed. The next round starts from the control just reached.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    PostMessageW(GetFocus(), WM_KEYUP, VK_TAB, 0);
    Pump();
    EXPECT_EQ(GetFocus(), next);
  }
}

TEST_F(LayoutTest, ClickingAButtonLeavesTheFocusWhereItWas) {
  SetForegroundWindow(form->Handle());
  Pump();
  // If the list did not have the focus here, the comparison after the click would prove nothing.
  ASSERT_EQ(GetFocus(), form->ListBox2.Handle());
  // Start with an empty list does nothing, so a real click on it is harmless.
  const HWND button = form->SButton2.Handle();
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  PostMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  Pump();
  EXPECT_EQ(GetFocus(), form->ListBox2.Handle());
  EXPECT_TRUE(form->SButton2.Enabled());
}

}  // namespace
}  // namespace testing_ui
