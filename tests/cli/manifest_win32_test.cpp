// Both programs carry a manifest that asks for long paths, so that current
// folders and relative paths longer than MAX_PATH work where the system
// allows them, and that runs them as the user who starts them. Read from
// the built executables beside this test.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "scan/file_system.h"
#include "scan/signature_base.h"

namespace {

// The text of the program's manifest, or nothing if it has none.
std::string ManifestOf(const std::wstring& program) {
  const HMODULE module = ::LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!module) return {};
  std::string text;
  if (const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24))) {
    if (const HGLOBAL loaded = ::LoadResource(module, found)) {
      text.assign(static_cast<const char*>(::LockResource(loaded)), ::SizeofResource(module, found));
    }
  }
  ::FreeLibrary(module);
  return text;
}

TEST(ManifestTest, BothProgramsAreLongPathAwareAndRunAsInvoker) {
  const std::wstring folder = scan::AppDirOf(scan::ExecutablePath()).wstring();
  for (const wchar_t* program : {L"scancli.exe", L"scan.exe"}) {
    const std::string manifest = ManifestOf(folder + program);
    EXPECT_NE(manifest.find(">true</longPathAware>"), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("level=\"asInvoker\""), std::string::npos) << manifest;
  }
}

}  // namespace
