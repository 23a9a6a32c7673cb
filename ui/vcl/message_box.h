// The two boxes the program speaks through, both modal to the window that is
// active and titled with the application's title.
#pragma once

#include <string>

namespace vcl {

// The plain message box: the text, no icon, one OK button that Enter and Esc
// also press.
void ShowMessage(const std::wstring& text);

// The error box: the text with a stop icon and one OK button.
void ShowErrorBox(const std::wstring& text);

}  // namespace vcl
