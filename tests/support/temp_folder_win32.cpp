#include <windows.h>

#include <memory>
#include <string>

#include "temp_folder.h"

namespace scan::testing {
namespace {

struct FindCloser {
  void operator()(HANDLE find) const { ::FindClose(find); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

// Empties `folder`, given in its \\?\ form so that paths longer than MAX_PATH
// are reached too. Read-only entries lose that attribute first; a linked
// folder is removed without what it links to.
void RemoveBelow(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  const HANDLE first = ::FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) return;
  const FindHandle find(first);
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L"..") continue;
    const std::wstring path = folder + L"\\" + name;
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) RemoveBelow(path);
      ::RemoveDirectoryW(path.c_str());
    } else {
      ::DeleteFileW(path.c_str());
    }
  } while (::FindNextFileW(find.get(), &entry));
}

}  // namespace

void TempFolder::RemoveTree(const Path& folder) {
  const std::wstring root = L"\\\\?\\" + folder.wstring();
  ::SetFileAttributesW(root.c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveBelow(root);
  ::RemoveDirectoryW(root.c_str());
}

}  // namespace scan::testing
