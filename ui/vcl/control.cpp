/*
 * Ties each window to its C++ object and carries its messages there. CreateHandle passes `this` to
 * the system, WindowProc stores it at WM_NCCREATE and from then on offers each message to Reflect,
 * then to HandleMessage, whose default ends in baseProc_, the procedure saved when the class was
 * registered. At WM_NCDESTROY the tie is cut and handle_ becomes null, which the destructor relies
 * on.
 */
#include "ui/vcl/control.h"

#include <algorithm>

#include "ui/vcl/application.h"

namespace vcl {

namespace {
HINSTANCE ThisModule() { return GetModuleHandleW(nullptr); }
}  // namespace

WindowClass TControl::SuperclassOf(const wchar_t* standard, const wchar_t* name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  GetClassInfoExW(nullptr, standard, &wc);
  // The standard procedure is saved before WindowProc replaces it in wc; DefaultHandling needs it
  // to keep the standard behaviour.
  const WindowClass cls{name, wc.lpfnWndProc};
  wc.lpfnWndProc = &TControl::WindowProc;
  wc.hInstance = ThisModule();
  wc.lpszClassName = name;
  wc.style &= ~CS_GLOBALCLASS;
  RegisterClassExW(&wc);
  return cls;
}

WindowClass TControl::OwnClass(const wchar_t* name, UINT style, HBRUSH background, HICON icon) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = style;
  wc.lpfnWndProc = &TControl::WindowProc;
  wc.hInstance = ThisModule();
  wc.hIcon = icon;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
  return WindowClass{name, DefWindowProcW};
}

TControl::TControl(const Scaler& scaler, HFONT font) : scaler_(scaler), font_(font) {}

TControl::TControl(TControl& parent, const Bounds& bounds)
    : parent_(&parent), scaler_(parent.scaler_), font_(parent.font_), bounds_(bounds) {
  parent.children_.push_back(this);
}

TControl::~TControl() {
  // By now the derived parts are gone, so messages sent during this call reach TControl's own
  // HandleMessage, not an override. The system destroys child windows along with this one, which
  // nulls their handle_ too.
  if (handle_) DestroyWindow(handle_);
  if (parent_) {
    // The parent object must outlive its children, since each one takes itself off the parent's
    // list here.
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TControl::CreateHandle(const WindowClass& cls, const std::wstring& text, WindowStyle style,
                            const RECT* topLevelRect) {
  // Set before the window exists: messages already arrive inside CreateWindowExW, and
  // DefaultHandling forwards them through baseProc_.
  baseProc_ = cls.baseProc;
  const RECT r = topLevelRect ? *topLevelRect : scaler_(bounds_);
  HWND parentWindow = parent_ ? parent_->handle_ : nullptr;
  // The window binds itself to `this` at WM_NCCREATE (see WindowProc).
  CreateWindowExW(style.exStyle, cls.name, text.c_str(), style.style, r.left, r.top,
                  r.right - r.left, r.bottom - r.top, parentWindow, nullptr, ThisModule(), this);
  if (handle_ && font_) SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
}

TControl* TControl::FromHandle(HWND hwnd) {
  // Only windows of our classes carry a TControl in GWLP_USERDATA. The class
  // procedure is checked rather than the window's, since the common controls
  // subclass windows of their own accord (tooltips do).
  if (!hwnd || GetClassLongPtrW(hwnd, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&WindowProc)) {
    return nullptr;
  }
  return reinterpret_cast<TControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

std::wstring TControl::Text() const {
  // One extra character leaves room for the terminator, and the resize to the copied length drops
  // it: "Scan" needs a buffer of 5 and ends up with size 4.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(handle_, text.data(), int(text.size()))));
  return text;
}

void TControl::SetText(const std::wstring& text) { SetWindowTextW(handle_, text.c_str()); }

bool TControl::Enabled() const { return IsWindowEnabled(handle_) != FALSE; }

void TControl::SetEnabled(bool enabled) { EnableWindow(handle_, enabled ? TRUE : FALSE); }

void TControl::PlaceAt(const RECT& r) {
  SetWindowPos(handle_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT TControl::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  return DefaultHandling(msg, wp, lp);
}

LRESULT TControl::DefaultHandling(UINT msg, WPARAM wp, LPARAM lp) {
  return CallWindowProcW(baseProc_, handle_, msg, wp, lp);
}

bool TControl::Reflect(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
  // A zero lp means a menu or accelerator command, which has no control to go back to.
  if (msg == WM_COMMAND && lp != 0) {
    if (TControl* child = FromHandle(reinterpret_cast<HWND>(lp)); child && child->parent_ == this) {
      child->CommandReflected(HIWORD(wp));
      result = 0;
      return true;
    }
  } else if (msg == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lp);
    // Only direct children get their notification back; one from any other window goes on to
    // HandleMessage.
    if (TControl* child = FromHandle(header->hwndFrom); child && child->parent_ == this) {
      result = child->NotifyReflected(*header);
      return true;
    }
  }
  return false;
}

LRESULT CALLBACK TControl::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TControl* self = nullptr;
  if (msg == WM_NCCREATE) {
    self = static_cast<TControl*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->handle_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  } else {
    self = reinterpret_cast<TControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  // Messages that come before WM_NCCREATE (WM_GETMINMAXINFO of a top-level
  // window) and after WM_NCDESTROY find no object.
  if (!self) return DefWindowProcW(hwnd, msg, wp, lp);

  LRESULT result = 0;
  try {
    if (!self->Reflect(msg, wp, lp, result)) result = self->HandleMessage(msg, wp, lp);
  } catch (...) {
    Application().HandleException(hwnd);
    result = 0;
  }
  // Done after the handler, because DefaultHandling still passes handle_ on for this last message.
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->handle_ = nullptr;
  }
  return result;
}

}  // namespace vcl
