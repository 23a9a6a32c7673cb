// The two boxes the program speaks through, titled with the application's
// title. Each is modal to the window it is given, when that window is on
// the screen: the window then takes no input until the box is answered,
// whichever program is in front when the box comes up. Without a window on
// the screen (before the main window is shown) the box stands on its own.
#pragma once

#include <windows.h>

#include <string>

namespace vcl {

// The plain message box: the text, no icon, one OK button that Enter and Esc
// also press.
void ShowMessage(const std::wstring& text, HWND owner = nullptr);

// The error box: the text with a stop icon and one OK button.
void ShowErrorBox(const std::wstring& text, HWND owner = nullptr);

}  // namespace vcl
