// The report grid as a real window on the shared test desktop, hosted on a
// form as the main window lays it out, and the means to drive it: mouse
// messages, key presses with Shift and Ctrl, the clipboard.
#pragma once

#include "clipboard_text.h"
#include "ui/vcl/form.h"
#include "ui/vcl/string_grid.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

namespace vcl {

constexpr int kRowPitch = 21;  // 20-pixel rows plus the grid line

inline void PumpMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

inline bool HasStyle(HWND hwnd, LONG_PTR style) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & style) != 0; }

// A top-level window holding the report grid as the main window lays it out.
class StringGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<TForm>(FormLayout{L"GridTestHost", L"Grid test", 464, 228});
    grid_ = std::make_unique<TStringGrid>(*host_, Bounds{8, 8, 425, 171}, ReportOptions());
    host_->Show(SW_SHOWNORMAL);
    PumpMessages();
  }
  void TearDown() override {
    ReleaseKeys();
    grid_.reset();
    host_.reset();
    PumpMessages();
  }

  static StringGridOptions ReportOptions() { return {{91, 190, 120}, 5, 20, 1}; }

  HWND Grid() const { return grid_->Handle(); }

  // Client point in the middle of a cell, with the grid unscrolled.
  POINT CellCentre(int col, int row) const {
    int left = 0;
    for (int c = 0; c < col; ++c) left += grid_->ColWidth(c) + 1;
    return POINT{left + grid_->ColWidth(col) / 2, row * kRowPitch + 10};
  }
  POINT OnScreen(POINT client) const {
    ClientToScreen(Grid(), &client);
    return client;
  }
  void Mouse(UINT msg, POINT p, WPARAM keys = 0) {
    SendMessageW(Grid(), msg, keys, MAKELPARAM(p.x, p.y));
  }
  // Button down at `from`, moves through `via` to `to`, button up there.
  void Drag(POINT from, POINT to, POINT via) {
    Mouse(WM_LBUTTONDOWN, from, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, via, MK_LBUTTON);
    Mouse(WM_MOUSEMOVE, to, MK_LBUTTON);
    Mouse(WM_LBUTTONUP, to);
  }
  SCROLLINFO VerticalScrollInfo() const {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(Grid(), SB_VERT, &si));
    return si;
  }
  void Click(int col, int row, WPARAM keys = 0) {
    Mouse(WM_LBUTTONDOWN, CellCentre(col, row), MK_LBUTTON | keys);
    Mouse(WM_LBUTTONUP, CellCentre(col, row), keys);
  }
  // The grid reads Shift and Ctrl from the thread's keyboard state, as it
  // would be during a real key press.
  void Press(WPARAM key, bool shift = false, bool ctrl = false) {
    SetModifiers(shift, ctrl);
    SendMessageW(Grid(), WM_KEYDOWN, key, 1);
    ReleaseKeys();
  }
  static void SetModifiers(bool shift, bool ctrl) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    SetKeyboardState(keys);
  }
  static void ReleaseKeys() { SetModifiers(false, false); }

  std::unique_ptr<TForm> host_;
  std::unique_ptr<TStringGrid> grid_;
};

}  // namespace vcl
