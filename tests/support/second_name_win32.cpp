#include <windows.h>

#include <functional>
#include <optional>
#include <utility>

#include "linux_side_win32.h"
#include "second_name.h"

namespace scan::testing {
namespace {

// The folder's number on its volume, as the system tells it through `path`.
std::optional<std::uint64_t> NumberOf(const std::wstring& path) {
  const HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool told = ::GetFileInformationByHandle(h, &info);
  ::CloseHandle(h);
  if (!told) return std::nullopt;
  return (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

bool Leads(const std::wstring& drive, const std::optional<std::uint64_t>& folder) {
  return folder && NumberOf(drive) == folder;
}

// Undoes what was made when it goes.
class Undo {
 public:
  explicit Undo(std::function<void()> undo) : undo_(std::move(undo)) {}
  Undo(const Undo&) = delete;
  Undo& operator=(const Undo&) = delete;
  ~Undo() { undo_(); }

 private:
  std::function<void()> undo_;
};

// A drive as subst makes one. Under Wine the call succeeds and leads nowhere.
std::shared_ptr<void> Substituted(wchar_t letter, const std::wstring& target, const std::optional<std::uint64_t>& folder) {
  const std::wstring device{letter, L':'};
  if (!::DefineDosDeviceW(0, device.c_str(), target.c_str())) return nullptr;
  auto made = std::make_shared<Undo>([device, target] {
    ::DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, device.c_str(), target.c_str());
  });
  if (!Leads(device + L"\\", folder)) return nullptr;  // undone here
  return made;
}

// Wine's drive letters are links in its prefix's folder "dosdevices", the
// folder of drive C:'s own link.
std::shared_ptr<void> WineDrive(wchar_t letter, const std::wstring& target,
                                const std::optional<std::uint64_t>& folder, std::string& why) {
  const std::wstring c = LinuxPathOf(L"C:\\");  // .../dosdevices/c:/
  const std::wstring linuxTarget = LinuxPathOf(target);
  const std::size_t devices = c.rfind(L'/', c.size() >= 2 ? c.size() - 2 : 0);
  if (c.empty() || linuxTarget.empty() || devices == std::wstring::npos) {
    why = "no drive letter could be made here";
    return nullptr;
  }
  const std::wstring dosdevices = c.substr(0, devices);
  // Wine names its links in lower case.
  const std::wstring link = dosdevices + L"/" + std::wstring{wchar_t(letter - L'A' + L'a'), L':'};
  const std::wstring root{letter, L':', L'\\'};
  why = RunOnLinuxSide(L"/bin/ln", L"-s -- \"" + linuxTarget + L"\" \"" + link + L"\"", WindowsPathOf(dosdevices),
                       [&] { return ::GetFileAttributesW(root.c_str()) != INVALID_FILE_ATTRIBUTES; });
  // Another test may have taken the letter at the same moment.
  if (!why.empty() || !Leads(root, folder)) return nullptr;
  const std::wstring watched = WindowsPathOf(dosdevices);
  return std::make_shared<Undo>([link, root, watched] {
    RunOnLinuxSide(L"/bin/rm", L"-f -- \"" + link + L"\"", watched,
                   [&] { return ::GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES; });
  });
}

}  // namespace

SecondName MakeSecondName(const TempFolder& folder) {
  const std::wstring target = folder.path().wstring();
  const std::optional<std::uint64_t> number = NumberOf(target);
  std::string why = "every drive letter is taken";
  const DWORD taken = ::GetLogicalDrives();
  for (wchar_t letter = L'X'; letter > L'D'; --letter) {
    if (taken & (1u << (letter - L'A'))) continue;
    std::shared_ptr<void> made = Substituted(letter, target, number);
    if (!made) made = WineDrive(letter, target, number, why);
    if (made) return {"", std::wstring{letter, L':', L'\\'}, made};
  }
  return {why, {}, nullptr};
}

}  // namespace scan::testing
