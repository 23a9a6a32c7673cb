// What the path rules ask of Windows, and the key Windows compares names
// by. Only questions about names: no file is opened here.

#include <windows.h>

#include <string>

#include "scan/path_forms.h"

namespace scan::winpath {
namespace {

class SystemQueries final : public PathQueries {
 public:
  Result<std::wstring> FullPath(const std::wstring& path) override {
    std::wstring full(path.size() + MAX_PATH, L'\0');
    for (;;) {
      const DWORD n = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
      if (n == 0) {
        // Wine fails a path of spaces only without saying why.
        const DWORD err = ::GetLastError();
        return IoError{err == 0 ? int(kPathNotFound) : static_cast<int>(err)};
      }
      if (n < full.size()) {
        full.resize(n);
        return full;
      }
      full.resize(n + 1);
    }
  }

  // It reads the entry in its folder, never the file's data.
  bool Exists(const std::wstring& verbatim) override {
    return ::GetFileAttributesW(verbatim.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // A search for the name itself finds it by its short name too and gives
  // the long one. GetLongPathNameW would do the same for every name of the
  // path, but Wine's leaves a verbatim path as it is.
  std::optional<std::wstring> StoredName(const std::wstring& verbatim) override {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileExW(verbatim.c_str(), FindExInfoBasic, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(search);
    return std::wstring(found.cFileName);
  }
};

}  // namespace

PathQueries& SystemPathQueries() {
  static SystemQueries queries;
  return queries;
}

std::wstring CaseKey(const std::wstring& path) {
  std::wstring key(path.size(), L'\0');
  if (path.empty() ||
      ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, path.data(), static_cast<int>(path.size()),
                      key.data(), static_cast<int>(key.size()), nullptr, nullptr, 0) !=
          static_cast<int>(key.size())) {
    return path;
  }
  // The system's mapping takes a surrogate pair for the character it
  // stands for and upper-cases that too; NTFS compares unit by unit and
  // folds no character outside the Basic Multilingual Plane.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IS_HIGH_SURROGATE(path[i]) || IS_LOW_SURROGATE(path[i])) key[i] = path[i];
  }
  return key;
}

}  // namespace scan::winpath
