#include "ui/vcl/form.h"

#include <shellapi.h>

#include <algorithm>

#include "ui/vcl/application.h"

namespace vcl {

namespace {
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW;  // sizing frame, system menu, min/max
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// Every visible, enabled window below `parent` with WS_TABSTOP, in creation
// order, each followed by those inside it.
void CollectTabStops(HWND parent, std::vector<HWND>& stops) {
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG style = GetWindowLongW(child, GWL_STYLE);
    if (!(style & WS_VISIBLE) || (style & WS_DISABLED)) continue;
    if (style & WS_TABSTOP) stops.push_back(child);
    CollectTabStops(child, stops);
  }
}

HFONT MakeFont(const FormLayout& layout) {
  ScreenDc screen;
  LOGFONTW lf{};
  lf.lfHeight = -MulDiv(layout.fontPoints, GetDeviceCaps(screen.Get(), LOGPIXELSY), 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, layout.fontFace, LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}
}  // namespace

TForm::TForm(const FormLayout& layout) : TControl(Scaler(), nullptr), layout_(layout) {
  ownedFont_.Reset(MakeFont(layout));
  SetFont(ownedFont_.Get());
  SetScale(Scaler(FontHeightOf(ownedFont_.Get())));

  static const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  const WindowClass cls = OwnClass(layout.className, CS_HREDRAW | CS_VREDRAW,
                                   reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), icon);
  const SIZE size = LeastSize();
  const RECT frame{0, 0, size.cx, size.cy};
  CreateHandle(cls, layout.caption, {kFormStyle, kFormExStyle}, &frame);
}

SIZE TForm::LeastSize() const {
  RECT frame{0, 0, Scale()(layout_.clientWidth), Scale()(layout_.clientHeight)};
  AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExStyle);
  return SIZE{frame.right - frame.left, frame.bottom - frame.top};
}

void TForm::Show(int showCommand) {
  if (!shown_) {
    shown_ = true;
    RECT r;
    GetWindowRect(Handle(), &r);
    const int width = r.right - r.left, height = r.bottom - r.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Realign();
  }
  ShowWindow(Handle(), showCommand);
  UpdateWindow(Handle());
  if (focusToRestore_ && GetForegroundWindow() == Handle()) SetFocus(focusToRestore_);
}

void TForm::Close() {
  if (Handle() && CloseQuery()) DestroyWindow(Handle());
}

void TForm::SelectNext(bool forward) {
  std::vector<HWND> stops;
  CollectTabStops(Handle(), stops);
  if (stops.empty()) return;
  const HWND focus = GetFocus();
  const auto current = std::find_if(stops.begin(), stops.end(), [focus](HWND stop) {
    return stop == focus || IsChild(stop, focus);
  });
  const std::ptrdiff_t count = std::ptrdiff_t(stops.size());
  std::ptrdiff_t next = 0;
  if (current != stops.end()) {
    next = ((current - stops.begin()) + (forward ? 1 : -1) + count) % count;
  } else if (!forward) {
    next = count - 1;
  }
  SetFocus(stops[std::size_t(next)]);
}

void TForm::SetActiveControl(TControl& control) { focusToRestore_ = control.Handle(); }

void TForm::AnchorToAllEdges(TControl& control) { stretched_.push_back(&control); }

void TForm::AlignToBottom(TControl& control) { bottomAligned_.push_back(&control); }

bool TForm::IsStretched(const TControl* c) const {
  return std::find(stretched_.begin(), stretched_.end(), c) != stretched_.end();
}

bool TForm::IsBottomAligned(const TControl* c) const {
  return std::find(bottomAligned_.begin(), bottomAligned_.end(), c) != bottomAligned_.end();
}

SIZE TForm::ContentExtent() const {
  // Controls that follow the edges need no room of their own; bars along the
  // bottom add theirs below everything else.
  int width = 0, height = 0, bars = 0;
  for (const TControl* c : Children()) {
    const Bounds& b = c->DesignBounds();
    if (IsBottomAligned(c)) {
      bars += b.height;
    } else if (!IsStretched(c)) {
      width = std::max(width, b.Right());
      height = std::max(height, b.Bottom());
    }
  }
  return SIZE{Scale()(width), Scale()(height + bars)};
}

void TForm::UpdateScrollBars() {
  const SIZE extent = ContentExtent();
  // Showing one bar takes room from the other direction, which may call for
  // the other bar: settle in a few rounds.
  for (int round = 0; round < 3; ++round) {
    RECT client;
    GetClientRect(Handle(), &client);
    const int visible[2] = {client.right, client.bottom};
    const int needed[2] = {int(extent.cx), int(extent.cy)};
    LONG* position[2] = {&scroll_.x, &scroll_.y};
    for (int bar : {SB_HORZ, SB_VERT}) {
      *position[bar] = std::clamp<LONG>(*position[bar], 0, std::max(0, needed[bar] - visible[bar]));
      SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, needed[bar] - 1,
                    UINT(std::max(0, visible[bar])), int(*position[bar]), 0};
      SetScrollInfo(Handle(), bar, &si, TRUE);
    }
  }
}

void TForm::Realign() {
  if (realigning_ || !Handle()) return;
  realigning_ = true;
  UpdateScrollBars();
  RECT client;
  GetClientRect(Handle(), &client);
  const Scaler& scale = Scale();
  int bottom = client.bottom;
  for (TControl* c : bottomAligned_) {
    const int height = scale(c->DesignBounds().height);
    c->PlaceAt(RECT{0, bottom - height, client.right, bottom});
    bottom -= height;
  }
  for (TControl* c : Children()) {
    if (IsBottomAligned(c)) continue;
    const Bounds& b = c->DesignBounds();
    RECT r = scale(b);
    OffsetRect(&r, -scroll_.x, -scroll_.y);
    if (!IsStretched(c)) {
      // Only moved: a control may have sized itself (a label to its text).
      SetWindowPos(c->Handle(), nullptr, r.left, r.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      continue;
    }
    r.right = std::max(r.left, client.right - scale(layout_.clientWidth - b.Right()) - scroll_.x);
    r.bottom = std::max(r.top, client.bottom - scale(layout_.clientHeight - b.Bottom()) - scroll_.y);
    c->PlaceAt(r);
  }
  realigning_ = false;
}

void TForm::ScrollBy(int bar, WPARAM request) {
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Handle(), bar, &si);
  const int line = Scale()(8);
  int pos = si.nPos;
  switch (LOWORD(request)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= int(si.nPage); break;
    case SB_PAGEDOWN: pos += int(si.nPage); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = si.nTrackPos; break;
    case SB_TOP: pos = si.nMin; break;
    case SB_BOTTOM: pos = si.nMax; break;
    default: return;
  }
  (bar == SB_HORZ ? scroll_.x : scroll_.y) = pos;
  Realign();
  InvalidateRect(Handle(), nullptr, TRUE);
}

namespace {

// The private message that runs what Post() queued.
constexpr UINT kRunPosted = WM_APP + 1;

// Gives the memory of a drop back to the system however the handler ends.
struct DropOwner {
  HDROP drop;
  ~DropOwner() { DragFinish(drop); }
};

std::vector<std::wstring> DroppedPaths(HDROP drop) {
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  std::vector<std::wstring> paths;
  paths.reserve(count);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0), L'\0');
    if (path.empty()) continue;
    DragQueryFileW(drop, i, path.data(), UINT(path.size() + 1));
    paths.push_back(std::move(path));
  }
  return paths;
}

}  // namespace

void TForm::AcceptDroppedFiles(std::function<void(std::vector<std::wstring>)> onDrop) {
  onDrop_ = std::move(onDrop);
  DragAcceptFiles(Handle(), onDrop_ ? TRUE : FALSE);
}

void TForm::Post(std::function<void()> call) {
  posted_.push_back(std::move(call));
  PostMessageW(Handle(), kRunPosted, 0, 0);
}

void TForm::AddShortcut(Shortcut shortcut, std::function<void()> action) {
  shortcuts_.emplace_back(shortcut, std::move(action));
}

bool TForm::HandleShortcut(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  const bool repeat = (msg.lParam & (1 << 30)) != 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  for (const auto& [shortcut, action] : shortcuts_) {
    if (shortcut.key != msg.wParam || shortcut.ctrl != ctrl || shortcut.shift != shift) continue;
    if (repeat) return true;
    // Called from the event loop, outside any window procedure, whose guard
    // would otherwise show the error.
    try {
      action();
    } catch (...) {
      Application().HandleException(Handle());
    }
    return true;
  }
  return false;
}

void TForm::RunPosted() {
  if (posted_.empty()) return;
  // Taken off the queue first: the call may post again, or pump events.
  std::function<void()> call = std::move(posted_.front());
  posted_.pop_front();
  call();
}

LRESULT TForm::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_DROPFILES: {
      std::vector<std::wstring> paths;
      {
        const DropOwner owner{reinterpret_cast<HDROP>(wp)};
        paths = DroppedPaths(owner.drop);
      }
      // The handler may take long (it lists folders); the drop's memory is
      // given back before it runs.
      if (onDrop_) onDrop_(std::move(paths));
      return 0;
    }
    case kRunPosted:
      RunPosted();
      return 0;
    case WM_SIZE:
      Realign();
      break;
    case WM_GETMINMAXINFO: {
      // The frame cannot be dragged (or set) smaller than the layout: below
      // that, controls would be cut off or hidden behind the scroll bars.
      auto* info = reinterpret_cast<MINMAXINFO*>(lp);
      const SIZE least = LeastSize();
      info->ptMinTrackSize.x = std::max(info->ptMinTrackSize.x, least.cx);
      info->ptMinTrackSize.y = std::max(info->ptMinTrackSize.y, least.cy);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (lp == 0) {
        ScrollBy(msg == WM_HSCROLL ? SB_HORZ : SB_VERT, wp);
        return 0;
      }
      break;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_ACTIVATE:
      // Give the focus back to the control that had it when the form was
      // left, as dialogs do.
      if (LOWORD(wp) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus)) focusToRestore_ = focus;
      } else if (focusToRestore_ && IsWindow(focusToRestore_) && !HIWORD(wp)) {
        SetFocus(focusToRestore_);
        return 0;
      }
      break;
    case WM_DESTROY:
      if (Application().MainForm() == this) PostQuitMessage(0);
      break;
  }
  return DefaultHandling(msg, wp, lp);
}

}  // namespace vcl
