// How each act of the script reaches the window: as a user's would, by
// posted messages and keys (handled when the window next handles its
// events), or, for the frame, by the system calls that dragging it makes.
#include <windows.h>

#include <commctrl.h>
#include <windowsx.h>

#include "monkey_run.h"

namespace testing_ui {

namespace {

const UINT kMoveKeys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_PRIOR, VK_NEXT, VK_HOME, VK_END};
const WORD kScrollRequests[] = {SB_LINEUP,   SB_LINEDOWN,       SB_PAGEUP,
                                SB_PAGEDOWN, SB_THUMBPOSITION,  SB_THUMBTRACK,
                                SB_TOP,      SB_BOTTOM,         SB_ENDSCROLL};
const int kShowCommands[] = {SW_MAXIMIZE, SW_MINIMIZE, SW_RESTORE, SW_SHOWNORMAL};
const short kWheelDeltas[] = {WHEEL_DELTA, -WHEEL_DELTA, 2 * WHEEL_DELTA, -3 * WHEEL_DELTA, 40, -40};

// A point of the window's client area chosen by two numbers; false if the
// area is empty (the window minimised, or shrunk to nothing).
bool PointIn(HWND window, std::uint32_t x, std::uint32_t y, POINT& at) {
  RECT r;
  GetClientRect(window, &r);
  if (r.right <= 0 || r.bottom <= 0) return false;
  at = POINT{LONG(x % std::uint32_t(r.right)), LONG(y % std::uint32_t(r.bottom))};
  return true;
}

LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

}  // namespace

std::string MonkeyRun::Describe(const Action& action) {
  static const char* const names[] = {
      "Начать clicked", "F5",          "Esc",        "folder button clicked", "Ctrl+O",
      "drop",           "close",       "resize",     "show state",            "grid scroll bar",
      "mouse wheel",    "grid click",  "grid drag",  "move key",              "Ctrl+A",
      "copy key",       "context menu", "page key",  "tab click",             "Tab key",
      "list click",     "window scroll bar", "two drops, then Ctrl+O", "drop, then F5"};
  return names[int(action.act)];
}

vcl::TStringGrid& MonkeyRun::ShownGrid() const {
  return form_->PageControl1.ActivePage() == &form_->TabSheet2 ? form_->SGrid2 : form_->SGrid1;
}

std::vector<std::wstring> MonkeyRun::Named(std::uint32_t a, std::uint32_t b) const {
  const std::vector<std::wstring>& nameable = tree_.Nameable();
  std::vector<std::wstring> named;
  for (std::uint32_t i = 0, count = 1 + a % 3; i < count; ++i) {
    named.push_back(nameable[(b >> (8 * i)) % nameable.size()]);
  }
  return named;
}

std::string MonkeyRun::Short(const std::vector<std::wstring>& paths) const {
  std::string text;
  for (const std::wstring& path : paths) {
    const std::wstring inside = path.rfind(tree_.Root(), 0) == 0 ? path.substr(tree_.Root().size()) : path;
    text += (text.empty() ? "" : ", ") + scan::Path(inside.empty() ? L"\\" : inside).u8string();
  }
  return text;
}

// Every act once, in an order that reaches the unchecked page, both
// dialogs (also over a maximised and a minimised window), every way to the
// context menu, a column's edge dragged and every state of the frame, so
// that what the system makes once and keeps (the
// dialog's icons, the menu's, the resizing cursor, the page control's
// scroll arrows) is there before the levels of GDI and window objects are
// taken.
std::vector<Episode> MonkeyRun::WarmUp() {
  constexpr std::uint32_t kFilesFolder = 7;  // tree_.Nameable()[7]: the files folder
  constexpr std::uint32_t kWholeTree = 16;   // and [16] the folder of them all
  const auto act = [](Act a, std::uint32_t x = 0, std::uint32_t y = 0, std::uint32_t z = 0) {
    return Episode{Action{a, 0, x, y, z}, {}};
  };
  std::vector<Episode> episodes = {
      act(Act::Drop, 0, kWholeTree), act(Act::Start),
      act(Act::Drop, 0, kFilesFolder), act(Act::Start), act(Act::PageKey, 0),
      act(Act::ContextMenu, 0), act(Act::ContextMenu, 1), act(Act::ContextMenu, 2, 10, 30),
      act(Act::SelectAll), act(Act::Copy, 1), act(Act::Copy, 0), act(Act::GridClick, 10, 30, 0),
      act(Act::GridDrag, 91, 5, 4), act(Act::GridDrag, 5, 25, 90), act(Act::GridWheel, 1), act(Act::GridScroll, 3, 1),
      act(Act::PageKey, 1), act(Act::TabClick, 1), act(Act::BrowseKey), act(Act::Browse),
      act(Act::BrowseKey), act(Act::Resize, 30, 240), act(Act::Resize, 0, 0), act(Act::FormScroll, 1, 1),
      act(Act::Resize, 600, 500), act(Act::ShowState, 0), act(Act::BrowseKey), act(Act::ShowState, 1),
      act(Act::BrowseKey), act(Act::ShowState, 2), act(Act::Resize, 30, 240), act(Act::Resize, 600, 500), act(Act::FocusKey, 0), act(Act::ListClick, 0, 5, 5),
      act(Act::MoveKey, 1), act(Act::StartKey), act(Act::Close, 1),
      act(Act::Drop, 0, kFilesFolder, 1), act(Act::Start)};
  // A stop in the middle of the scan that F5 starts.
  for (Episode& episode : episodes) {
    if (episode.idle.act == Act::StartKey) episode.during.push_back(Action{Act::Stop, 3, 0, 0, 0});
  }
  return episodes;
}

// Keys go where the keyboard's focus is, as typed keys do; to the file list
// while the window has none (minimised, or not active).
void MonkeyRun::Key(UINT key, bool ctrl, bool shift) {
  HWND focus = GetFocus();
  if (!focus || !(focus == formWindow_ || IsChild(formWindow_, focus))) {
    focus = form_->ListBox2.Handle();
  }
  PostKey(focus, key, ctrl, shift);
}

void MonkeyRun::Click(HWND window, POINT at, WPARAM keys) {
  ReleaseModifiers();
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, At(at));
  PostMessageW(window, WM_LBUTTONUP, keys, At(at));
}

void MonkeyRun::PostDropOf(std::uint32_t a, std::uint32_t b) {
  const std::vector<std::wstring> named = Named(a, b);
  Log("  dropped: " + Short(named));
  const HGLOBAL drop = DropOf(named);
  drops_[drop] = tree_.ListingOf(named);
  ++figures_.drops;
  PostMessageW(formWindow_, WM_DROPFILES, WPARAM(drop), 0);
}

void MonkeyRun::Perform(const Action& action) {
  const std::uint32_t a = action.a, b = action.b, c = action.c;
  switch (action.act) {
    case Act::Start:
      // A disabled button takes no click.
      if (IsWindowEnabled(form_->SButton2.Handle())) {
        PostMessageW(form_->SButton2.Handle(), BM_CLICK, 0, 0);
      }
      break;
    case Act::StartKey: Key(VK_F5); break;
    case Act::Stop: Key(VK_ESCAPE); break;
    case Act::Browse:
      ++dialogsAsked_;
      PostMessageW(form_->SpeedButton1.Handle(), BM_CLICK, 0, 0);
      break;
    case Act::BrowseKey:
      ++dialogsAsked_;
      Key('O', /*ctrl=*/true);
      break;
    case Act::Drop: PostDropOf(a, b); break;
    case Act::DropThenBrowse:
      // As a user who drops twice and at once opens the dialog: the second
      // drop and the dialog come before the first drop's listing has
      // passed its first folder, where the window first handles events, so
      // the dialog opens while the second drop waits to be listed.
      PostDropOf(a, b);
      PostDropOf(c, a ^ b);
      ++dialogsAsked_;
      Key('O', /*ctrl=*/true);
      break;
    case Act::DropThenStart:
      PostDropOf(a, b);
      Key(VK_F5);
      break;
    case Act::Close:
      if (a % 2) {
        PostMessageW(formWindow_, WM_CLOSE, 0, 0);
      } else {
        PostMessageW(formWindow_, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      break;
    case Act::Resize:
      SetWindowPos(formWindow_, nullptr, 0, 0, int(120 + a % 700), int(60 + b % 560),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case Act::ShowState: ShowWindow(formWindow_, kShowCommands[a % std::size(kShowCommands)]); break;
    case Act::GridScroll:
      PostMessageW(ShownGrid().Handle(), b % 3 ? WM_VSCROLL : WM_HSCROLL,
                   MAKEWPARAM(kScrollRequests[a % std::size(kScrollRequests)], c % 4000), 0);
      break;
    case Act::GridWheel: {
      RECT r;
      GetWindowRect(ShownGrid().Handle(), &r);
      const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      PostMessageW(ShownGrid().Handle(), WM_MOUSEWHEEL,
                   MAKEWPARAM(0, kWheelDeltas[a % std::size(kWheelDeltas)]), At(centre));
      break;
    }
    case Act::GridClick: {
      POINT at;
      if (PointIn(ShownGrid().Handle(), a, b, at)) Click(ShownGrid().Handle(), at, c % 3 ? 0 : MK_SHIFT);
      break;
    }
    case Act::GridDrag: {
      POINT from, to;
      const HWND grid = ShownGrid().Handle();
      // Now and then from inside the header row, where a drag resizes a
      // column.
      if (!PointIn(grid, a, c % 4 ? b : b % 20, from) || !PointIn(grid, c, b >> 8, to)) break;
      ReleaseModifiers();
      PostMessageW(grid, WM_LBUTTONDOWN, MK_LBUTTON, At(from));
      PostMessageW(grid, WM_MOUSEMOVE, MK_LBUTTON, At(to));
      PostMessageW(grid, WM_LBUTTONUP, 0, At(to));
      break;
    }
    case Act::MoveKey: Key(kMoveKeys[a % std::size(kMoveKeys)], c % 4 == 0, b % 2 == 1); break;
    case Act::SelectAll: Key('A', /*ctrl=*/true); break;
    case Act::Copy: Key(a % 2 ? 'C' : VK_INSERT, /*ctrl=*/true); break;
    case Act::ContextMenu: {
      const HWND grid = ShownGrid().Handle();
      POINT at;
      if (a % 3 == 0) {
        Key(VK_APPS);
      } else if (a % 3 == 1) {
        ReleaseModifiers();
        PostMessageW(grid, WM_CONTEXTMENU, WPARAM(grid), MAKELPARAM(-1, -1));
      } else if (PointIn(grid, b, c, at)) {
        ReleaseModifiers();
        PostMessageW(grid, WM_RBUTTONDOWN, MK_RBUTTON, At(at));
        PostMessageW(grid, WM_RBUTTONUP, 0, At(at));
      }
      break;
    }
    case Act::PageKey: Key(VK_TAB, /*ctrl=*/true, /*shift=*/a % 2 == 1); break;
    case Act::TabClick: {
      const HWND tabs = form_->PageControl1.Handle();
      const int count = int(SendMessageW(tabs, TCM_GETITEMCOUNT, 0, 0));
      RECT r{};
      if (count > 0 && SendMessageW(tabs, TCM_GETITEMRECT, a % count, reinterpret_cast<LPARAM>(&r))) {
        Click(tabs, POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
      }
      break;
    }
    case Act::FocusKey: Key(VK_TAB, false, /*shift=*/a % 2 == 1); break;
    case Act::ListClick: {
      POINT at;
      if (a % 2 == 0 && PointIn(form_->ListBox2.Handle(), b, c, at)) {
        Click(form_->ListBox2.Handle(), at);
      } else {
        PostKey(form_->ListBox2.Handle(), kMoveKeys[b % std::size(kMoveKeys)]);
      }
      break;
    }
    case Act::FormScroll:
      PostMessageW(formWindow_, b % 2 ? WM_VSCROLL : WM_HSCROLL,
                   MAKEWPARAM(kScrollRequests[a % std::size(kScrollRequests)], c % 600), 0);
      break;
  }
}

}  // namespace testing_ui
