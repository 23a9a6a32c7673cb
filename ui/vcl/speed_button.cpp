#include "ui/vcl/speed_button.h"

#include <commctrl.h>

namespace vcl {

namespace {

// A button's image list holds one picture per state, in this order.
enum ButtonImage { kNormal, kHot, kPressed, kDisabled, kDefaulted, kStylusHot, kButtonImages };

// A 32-bit top-down bitmap with premultiplied alpha, as image lists want it.
OwnedBitmap BitmapOf(const Glyph& glyph) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = Glyph::kSize;
  info.bmiHeader.biHeight = -Glyph::kSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  OwnedBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) return bitmap;
  auto* out = static_cast<std::uint32_t*>(bits);
  for (std::size_t i = 0; i < glyph.pixels.size(); ++i) {
    const std::uint32_t p = glyph.pixels[i];
    const std::uint32_t a = p >> 24;
    auto channel = [&](int shift) { return ((p >> shift & 0xFF) * a / 255) << shift; };
    out[i] = a << 24 | channel(16) | channel(8) | channel(0);
  }
  return bitmap;
}

}  // namespace

TSpeedButton::TSpeedButton(TControl& parent, const Bounds& bounds, const std::wstring& caption)
    : TControl(parent, bounds) {
  static const WindowClass cls = SuperclassOf(L"BUTTON", L"ScanSpeedButton");
  CreateHandle(cls, caption, {WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_MULTILINE, 0});
}

void TSpeedButton::SetGlyph(const Glyph& normal, const Glyph& disabled) {
  images_.Reset(ImageList_Create(Glyph::kSize, Glyph::kSize, ILC_COLOR32, kButtonImages, 0));
  for (int state = kNormal; state < kButtonImages; ++state) {
    OwnedBitmap bitmap = BitmapOf(state == kDisabled ? disabled : normal);
    ImageList_Add(images_.Get(), bitmap.Get(), nullptr);
  }
  BUTTON_IMAGELIST list{images_.Get(), RECT{0, 0, 0, 0}, BUTTON_IMAGELIST_ALIGN_CENTER};
  SendMessageW(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
}

void TSpeedButton::SetHint(const std::wstring& hint) {
  hint_ = hint;
  if (images_ && Text().empty()) {
    // A button's accessible name is its text; the picture style keeps the
    // text off the face, which shows the picture alone.
    SetWindowLongPtrW(Handle(), GWL_STYLE, GetWindowLongPtrW(Handle(), GWL_STYLE) | BS_BITMAP);
    SetText(hint_);
  }
  tooltip_.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                 GetModuleHandleW(nullptr), nullptr));
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = Handle();
  tool.uId = reinterpret_cast<UINT_PTR>(Handle());
  tool.lpszText = hint_.data();
  SendMessageW(tooltip_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tooltip_.Get(), TTM_SETDELAYTIME, TTDT_INITIAL, 500);
  SendMessageW(tooltip_.Get(), TTM_SETDELAYTIME, TTDT_AUTOPOP, 2500);
  SendMessageW(tooltip_.Get(), TTM_SETDELAYTIME, TTDT_RESHOW, 100);
}

void TSpeedButton::CommandReflected(WORD code) {
  // A disabled button takes no clicks: the system's button still reports
  // one that a program sends it (BM_CLICK).
  if (code == BN_CLICKED && OnClick && Enabled()) OnClick();
}

LRESULT TSpeedButton::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SETFOCUS:
      // A click would give the button the focus; hand it straight back to
      // the control that had it.
      if (HWND previous = reinterpret_cast<HWND>(wp); previous && IsWindow(previous)) {
        SetFocus(previous);
        return 0;
      }
      break;
    case WM_GETDLGCODE:
      // Not a default button: Enter in the form does not press it.
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  }
  return DefaultHandling(msg, wp, lp);
}

}  // namespace vcl
