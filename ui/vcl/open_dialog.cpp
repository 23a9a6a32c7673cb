#include "ui/vcl/open_dialog.h"

#include <cderr.h>
#include <commdlg.h>

#include <algorithm>
#include <limits>

namespace vcl {

std::vector<std::wstring> PathsFromDialogBuffer(const wchar_t* buffer, std::size_t length) {
  std::vector<std::wstring> parts;
  for (std::size_t at = 0; at < length && buffer[at] != L'\0';) {
    const std::size_t end = std::find(buffer + at, buffer + length, L'\0') - buffer;
    parts.emplace_back(buffer + at, end - at);
    at = end + 1;
  }
  if (parts.size() <= 1) return parts;  // one file: already a full path

  std::wstring folder = parts.front();
  if (folder.back() != L'\\') folder += L'\\';
  std::vector<std::wstring> paths;
  paths.reserve(parts.size() - 1);
  for (auto name = parts.begin() + 1; name != parts.end(); ++name) paths.push_back(folder + *name);
  return paths;
}

bool TOpenDialog::Execute(HWND owner) {
  // The filter is a list of pairs of NUL-ended texts, ended by one more NUL.
  std::wstring filter = filter_ + L'\0' + filter_ + L'\0';
  constexpr std::size_t kMaxChars = std::numeric_limits<DWORD>::max() / 2;

  for (std::size_t chars = std::max<std::size_t>(bufferChars_, MAX_PATH);;) {
    std::vector<wchar_t> buffer(chars, L'\0');
    std::copy_n(fileName_.begin(), std::min(fileName_.size(), chars - 1), buffer.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = DWORD(chars);
    // The program leaves nothing behind: the files chosen are not added to
    // the user's recent documents.
    ofn.Flags = OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY | OFN_ENABLESIZING |
                OFN_NOCHANGEDIR | OFN_DONTADDTORECENT;
    if (GetOpenFileNameW(&ofn)) {
      files_ = PathsFromDialogBuffer(buffer.data(), buffer.size());
      fileName_ = files_.empty() ? std::wstring() : files_.front();
      return true;
    }
    // The choice did not fit: grow the buffer and let the user confirm it
    // again, rather than drop it without a word. The first WORD of the buffer
    // holds the size needed when it fits in one.
    if (CommDlgExtendedError() != FNERR_BUFFERTOOSMALL || chars >= kMaxChars) return false;
    const std::size_t needed = *reinterpret_cast<const WORD*>(buffer.data());
    chars = std::min(kMaxChars, std::max(chars * 4, needed + 1));
  }
}

}  // namespace vcl
