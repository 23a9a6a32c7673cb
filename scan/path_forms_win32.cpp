// What the path rules ask of Windows. Only questions about names: no file
// is opened here.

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
  // path, but Wine's leaves a verbatim path as it is. A search also takes
  // "<", ">" and '"' for patterns, which no name holds ("*" and "?" never
  // come here): the entry found is the one asked for only if its long or
  // its short name is the name itself.
  std::optional<std::wstring> StoredName(const std::wstring& verbatim) override {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileExW(verbatim.c_str(), FindExInfoStandard, &found,
                                             FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    ::FindClose(search);
    const std::wstring name = verbatim.substr(verbatim.find_last_of(L'\\') + 1);
    const auto is = [&](const wchar_t* candidate) {
      return ::CompareStringOrdinal(name.c_str(), static_cast<int>(name.size()), candidate, -1, TRUE) ==
             CSTR_EQUAL;
    };
    if (!is(found.cFileName) && !is(found.cAlternateFileName)) return std::nullopt;
    return std::wstring(found.cFileName);
  }
};

}  // namespace

PathQueries& SystemPathQueries() {
  static SystemQueries queries;
  return queries;
}

}  // namespace scan::winpath
