// What the package test asks of Windows itself, answered as UTF-8 lines of
// "key=value" on standard output for package_test.py to judge:
//
//   package_probe version FILE
//       the version resource as Explorer's Properties read it: the fixed
//       file and product versions ("fixed.FileVersion=0.1.0.0") and every
//       string of the first language the resource names ("ProductName=Scan")
//   package_probe window SCAN_EXE FOLDER FILES
//       scan.exe started with FOLDER on its command line, as a drop of the
//       folder on its icon starts it; once its list holds FILES files,
//       Начать is clicked and the totals are read from the status bar
//       ("findings=5", "files=6")
//
// Exit status 0 when the answer is complete, 1 when something could not be
// read (the reason follows "failure="), 2 for a wrong command line.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "window_run_win32.h"

namespace {

void Print(const std::wstring& key, const std::wstring& value) {
  const std::wstring line = key + L"=" + value + L"\n";
  const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0,
                                          nullptr, nullptr);
  std::string utf8(std::size_t(bytes), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), utf8.data(), bytes, nullptr,
                        nullptr);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
}

int Failure(const std::wstring& why) {
  Print(L"failure", why);
  return 1;
}

std::wstring Dotted(DWORD high, DWORD low) {
  return std::to_wstring(HIWORD(high)) + L"." + std::to_wstring(LOWORD(high)) + L"." +
         std::to_wstring(HIWORD(low)) + L"." + std::to_wstring(LOWORD(low));
}

int PrintVersion(const std::wstring& file) {
  DWORD ignored = 0;
  const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return Failure(L"no version resource in " + file);
  std::vector<unsigned char> info(size);
  if (!::GetFileVersionInfoW(file.c_str(), 0, size, info.data())) {
    return Failure(L"the version resource of " + file + L" cannot be read");
  }

  void* value = nullptr;
  UINT length = 0;
  if (!::VerQueryValueW(info.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
    return Failure(L"no fixed version in " + file);
  }
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  Print(L"fixed.FileVersion", Dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
  Print(L"fixed.ProductVersion", Dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS));

  struct Translation {
    WORD language;
    WORD codePage;
  };
  if (!::VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
      length < sizeof(Translation)) {
    return Failure(L"no translation in " + file);
  }
  const auto* translation = static_cast<const Translation*>(value);
  wchar_t block[32];
  std::swprintf(block, 32, L"\\StringFileInfo\\%04x%04x\\", translation->language,
                translation->codePage);
  for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                             L"LegalCopyright", L"OriginalFilename", L"ProductName",
                             L"ProductVersion"}) {
    if (::VerQueryValueW(info.data(), (block + std::wstring(key)).c_str(), &value, &length) &&
        length > 0) {
      Print(key, static_cast<const wchar_t*>(value));
    }
  }
  return 0;
}

int ScanInWindow(const std::wstring& scanExe, const std::wstring& folder, std::size_t files) {
  const bench::WindowRun run = bench::RunWindowOnFolder(scanExe, folder, files, true, 60);
  if (!run.ok) return Failure(std::wstring(run.failure.begin(), run.failure.end()));
  if (run.cutOff) return Failure(L"the scan did not end within 60 s");
  Print(L"findings", run.findingsPanel);
  Print(L"files", run.filesPanel);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  ::_setmode(::_fileno(stdout), _O_BINARY);  // the lines end in \n alone
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == L"version") return PrintVersion(args[1]);
  if (args.size() == 4 && args[0] == L"window") {
    return ScanInWindow(args[1], args[2], std::wcstoul(args[3].c_str(), nullptr, 10));
  }
  std::fputs("usage: package_probe version FILE | window SCAN_EXE FOLDER FILES\n", stderr);
  return 2;
}
