#include "ui/vcl/status_bar.h"

#include <commctrl.h>

namespace vcl {

TStatusBar::TStatusBar(TControl& parent, int height, const std::vector<int>& panelEdges)
    : TControl(parent, Bounds{0, 0, 0, height}) {
  static const WindowClass cls = SuperclassOf(STATUSCLASSNAMEW, L"ScanStatusBar");
  // The bar would take its height from its font and borders, which differ
  // between systems; the form places it instead, at the layout's height.
  CreateHandle(cls, L"",
               {WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP | CCS_NORESIZE | CCS_NOPARENTALIGN, 0});
  std::vector<int> edges;
  for (int edge : panelEdges) edges.push_back(Scale()(edge));
  edges.push_back(-1);
  SendMessageW(Handle(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

std::wstring TStatusBar::PanelText(int panel) const {
  const LRESULT length = LOWORD(SendMessageW(Handle(), SB_GETTEXTLENGTHW, WPARAM(panel), 0));
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(Handle(), SB_GETTEXTW, WPARAM(panel), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

void TStatusBar::SetPanelText(int panel, const std::wstring& text) {
  SendMessageW(Handle(), SB_SETTEXTW, WPARAM(panel), reinterpret_cast<LPARAM>(text.c_str()));
}

}  // namespace vcl
