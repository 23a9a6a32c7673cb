#include <windows.h>

#include <fstream>
#include <sstream>

#include "scan/signature_base.h"
#include "scancli_child.h"
#include "temp_folder.h"

namespace scancli::testing {
namespace {

std::string Slurp(const std::wstring& path) {
  std::ifstream in(scan::Path(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An argument as the C runtime's parser takes it back: in quotes, with the
// backslashes before a quote, and before the closing one, doubled.
std::wstring Quoted(const std::wstring& arg) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

struct Closer {
  HANDLE h;
  ~Closer() {
    if (h != INVALID_HANDLE_VALUE && h != nullptr) ::CloseHandle(h);
  }
};

// Runs scancli.exe with `stdOut` as its standard output and its standard
// error to a file; returns its status and what it wrote there.
ChildRun Run(const std::vector<NativeString>& args, const scan::Path& current, HANDLE stdOut) {
  const scan::testing::TempFolder streams("scancli-child");
  const std::wstring err = streams.File(L"err.txt");
  // scancli.exe is built beside the tests.
  const std::wstring program = scan::AppDirOf(scan::ExecutablePath()).native() + L"scancli.exe";
  std::wstring command = Quoted(program);
  for (const NativeString& a : args) command += L" " + Quoted(a);
  ChildRun run;
  {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const Closer errFile{::CreateFileW(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr)};
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = stdOut;
    startup.hStdError = errFile.h;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                         current.c_str(), &startup, &process)) {
      const Closer thread{process.hThread}, child{process.hProcess};
      DWORD code = 0;
      // Its end is waited for; ctest's timeout guards against a hang.
      if (::WaitForSingleObject(child.h, INFINITE) == WAIT_OBJECT_0 && ::GetExitCodeProcess(child.h, &code)) {
        run.status = static_cast<int>(code);
      }
    }
  }
  run.err = Slurp(err);
  return run;
}

}  // namespace

ChildRun RunScancliChild(const std::vector<NativeString>& args, const scan::Path& current) {
  const scan::testing::TempFolder streams("scancli-child-out");
  const std::wstring out = streams.File(L"out.txt");
  ChildRun run;
  {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const Closer outFile{::CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr)};
    run = Run(args, current, outFile.h);
  }
  run.out = Slurp(out);
  return run;
}

ChildRun RunScancliChildIntoClosedPipe(const std::vector<NativeString>& args, const scan::Path& current) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0)) return {};
  ::CloseHandle(readEnd);  // the reader has gone
  const Closer write{writeEnd};
  return Run(args, current, writeEnd);
}

}  // namespace scancli::testing
