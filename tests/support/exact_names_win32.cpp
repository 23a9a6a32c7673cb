/*
 * Makes, renames and links files under names that Windows would otherwise alter, and looks up
 * short names. Writing and linking go through verbatim paths; renaming runs mv on the Linux side
 * under Wine and checks the folder listings, or gives a reason where there is no such side.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exact_names.h"
#include "linux_side_win32.h"

namespace scan::testing {

Path WriteExactly(const TempFolder& folder, const std::string& relative, const Bytes& bytes) {
  std::wstring path = L"\\\\?\\" + folder.path().wstring();
  const std::wstring names = std::filesystem::u8path(relative).wstring();
  std::size_t start = 0;
  // Adds one folder name per turn and makes that folder: for "dir./x.exe" the slash is at 4,
  // "\dir." is added and start becomes 5, which leaves "x.exe" for the file. A folder that exists
  // already makes the call fail without harm; another failure shows when the file is created.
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

namespace {

std::wstring Verbatim(const TempFolder& folder, const std::string& relative) {
  // A verbatim path is taken as it stands, so '/' would not separate folders; make_preferred turns
  // it into a backslash first.
  return L"\\\\?\\" + (folder / std::filesystem::u8path(relative).make_preferred()).wstring();
}

// Whether the folder at `path` lists `name` spelt exactly so.
bool ListsExactly(const std::filesystem::path& path, const std::wstring& name) {
  WIN32_FIND_DATAW found;
  // Lists the whole folder and compares the names here, because a lookup of the name itself may
  // ignore letter case.
  const HANDLE search = ::FindFirstFileW((L"\\\\?\\" + path.wstring() + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool listed = false;
  do listed = listed || name == found.cFileName;
  while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return listed;
}

}  // namespace

std::string RenameExactly(const TempFolder& folder, const std::string& from, const std::string& to) {
  // Only the folders are converted: Wine would take "evil.exe" for the
  // "Evil.exe" beside it.
  const auto linuxPath = [&](const std::string& relative) {
    const std::filesystem::path path = (folder / std::filesystem::u8path(relative)).make_preferred();
    const std::wstring parent = LinuxPathOf(path.parent_path().wstring());
    return parent.empty() ? parent : parent + L"/" + path.filename().wstring();
  };
  const std::wstring source = linuxPath(from), target = linuxPath(to);
  if (source.empty() || target.empty()) return "not under Wine: Windows folders tell no letter case apart";
  const std::filesystem::path made = (folder / std::filesystem::u8path(to)).make_preferred();
  const std::filesystem::path gone = (folder / std::filesystem::u8path(from)).make_preferred();
  // The -- keeps a path from being read as an option. The lambda wants the new spelling listed and
  // the old one gone, which tells a change of letter case alone from no rename.
  return RunOnLinuxSide(L"/bin/mv", L"-- \"" + source + L"\" \"" + target + L"\"", made.parent_path().wstring(), [&] {
    return ListsExactly(made.parent_path(), made.filename().wstring()) &&
           !ListsExactly(gone.parent_path(), gone.filename().wstring());
  });
}

std::string MakeHardLink(const TempFolder& folder, const std::string& existing, const std::string& link) {
  if (!::CreateHardLinkW(Verbatim(folder, link).c_str(), Verbatim(folder, existing).c_str(), nullptr)) {
    return "CreateHardLinkW failed with " + std::to_string(::GetLastError());
  }
  return "";
}

std::optional<Path> ShortNamed(const TempFolder& folder, const std::string& relative) {
  const Path full = (folder / std::filesystem::u8path(relative)).make_preferred();
  std::wstring buffer(full.native().size() + MAX_PATH, L'\0');
  const DWORD n = ::GetShortPathNameW(full.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  // 0 is a failure; for a buffer too small the call returns the size needed, so n at or above the
  // buffer's size means there is no usable name in it.
  if (n == 0 || n >= buffer.size()) return std::nullopt;
  buffer.resize(n);
  const Path shortName = Path(buffer).filename();
  if (shortName == full.filename()) return std::nullopt;
  // Only the last name is shortened; the folders keep the spelling they were given.
  return full.parent_path() / shortName;
}

}  // namespace scan::testing
