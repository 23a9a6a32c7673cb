#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "exact_names.h"

namespace scan::testing {

Path WriteExactly(const TempFolder& folder, const std::string& relative, const Bytes& bytes) {
  std::wstring path = L"\\\\?\\" + folder.path().wstring();
  const std::wstring names = std::filesystem::u8path(relative).wstring();
  std::size_t start = 0;
  for (std::size_t slash; (slash = names.find(L'/', start)) != std::wstring::npos; start = slash + 1) {
    path += L"\\" + names.substr(start, slash - start);
    ::CreateDirectoryW(path.c_str(), nullptr);
  }
  path += L"\\" + names.substr(start);
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  const bool ok = file != INVALID_HANDLE_VALUE &&
                  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  if (!ok) ADD_FAILURE() << "could not write " << relative;
  return Path(path.substr(4));
}

}  // namespace scan::testing
