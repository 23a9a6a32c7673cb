#include "ui/vcl/label.h"

#include <algorithm>
#include <utility>

#include "ui/vcl/grid_handles.h"
#include "ui/vcl/handles.h"

namespace vcl {

TLabel::TLabel(TControl& parent, const Bounds& bounds, const std::wstring& text,
               LabelOptions options)
    : TControl(parent, bounds), options_(options), text_(text) {
  static const WindowClass cls =
      OwnClass(L"ScanLabel", CS_HREDRAW | CS_VREDRAW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  // Where a label overlaps one made before it (a text grown wider than the
  // layout on another screen), the earlier one stays whole.
  CreateHandle(cls, text, {WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0});
  FitToText();
}

void TLabel::SetText(const std::wstring& text) {
  // The scan sets the same path four times a file; only a change is shown.
  if (text != text_) TControl::SetText(text);
}

void TLabel::ShowFrame() {
  if (std::exchange(systemCopyStale_, false)) {
    DefaultHandling(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text_.c_str()));
  }
  InvalidateRect(Handle(), nullptr, TRUE);
}

UINT TLabel::DrawFlags() const {
  UINT flags = DT_LEFT | DT_TOP | (options_.autoSize ? DT_SINGLELINE : DT_WORDBREAK);
  if (!options_.showAccelChar) flags |= DT_NOPREFIX;
  return flags;
}

void TLabel::FitToText() {
  if (!options_.autoSize) return;
  ScreenDc screen;
  SelectionGuard select(screen.Get(), Font());
  const std::wstring text = Text();
  RECT r{0, 0, 0, 0};
  DrawTextW(screen.Get(), text.c_str(), int(text.size()), &r, DrawFlags() | DT_CALCRECT);
  SetWindowPos(Handle(), nullptr, 0, 0, r.right, r.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TLabel::Paint() {
  PaintSession paint(Handle());
  HDC dc = paint.Dc();
  RECT client;
  GetClientRect(Handle(), &client);
  SelectionGuard select(dc, Font());
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  // Only whole lines are drawn: a line that would be cut at the bottom edge
  // is left out altogether.
  if (metrics.tmHeight > 0) {
    client.bottom = client.top + (client.bottom - client.top) / metrics.tmHeight * metrics.tmHeight;
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(Handle()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  IntersectClipRect(dc, client.left, client.top, client.right, client.bottom);
  const std::wstring text = Text();
  DrawTextW(dc, text.c_str(), int(text.size()), &client, DrawFlags());
}

LRESULT TLabel::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      FramePacer::Drawing drawing(frames_);
      Paint();
      return 0;
    }
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // clicks go to what lies beneath, as with static text
    case WM_SETTEXT:
      text_ = lp ? reinterpret_cast<const wchar_t*>(lp) : L"";
      systemCopyStale_ = true;
      FitToText();
      if (!frames_.Request(Handle())) ShowFrame();
      return TRUE;
    case WM_GETTEXTLENGTH:
      return LRESULT(text_.size());
    case WM_GETTEXT: {
      if (wp == 0 || !lp) return 0;
      const std::size_t n = std::min(text_.size(), std::size_t(wp) - 1);
      auto* out = reinterpret_cast<wchar_t*>(lp);
      text_.copy(out, n);
      out[n] = L'\0';
      return LRESULT(n);
    }
    case WM_TIMER:
      if (frames_.IsFrame(Handle(), wp)) {
        ShowFrame();
        return 0;
      }
      break;
  }
  return DefaultHandling(msg, wp, lp);
}

}  // namespace vcl
