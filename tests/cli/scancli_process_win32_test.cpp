// The built scancli.exe as a child process on Windows: a reader that closed
// its end of the pipe before the report came is the reader's normal end, met
// without a word.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "cli_fixtures.h"
#include "scan/file_system.h"
#include "scan/signature_base.h"
#include "scan_fixtures.h"

namespace {

using scan::testing::BaseOf;
using scan::testing::FileOf;
using scan::testing::Sig;
using scancli::testing::TempFolder;

// A handle closed when it goes.
struct OwnedHandle {
  HANDLE h = nullptr;
  OwnedHandle() = default;
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { Close(); }
  void Close() {
    if (h && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    h = nullptr;
  }
};

// A pipe whose write end a child inherits.
struct Pipe {
  OwnedHandle read, write;
  Pipe() {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    EXPECT_TRUE(::CreatePipe(&read.h, &write.h, &inherit, 1 << 16));
    ::SetHandleInformation(read.h, HANDLE_FLAG_INHERIT, 0);
  }
};

TEST(ScancliProcessTest, AClosedPipeEndsQuietly) {
  const TempFolder folder("scancli-process-test");
  folder.Write("base.vidb", BaseOf({Sig(1), Sig(2)}));
  folder.Write("hit.exe", FileOf(3000, {{2000, Sig(1)}}));

  Pipe out, err;
  out.read.Close();  // the reader has gone before the first line

  const std::wstring program = scan::AppDirOf(scan::ExecutablePath()).wstring() + L"scancli.exe";
  std::wstring commandLine = L"\"" + program + L"\" --base \"" + folder.File("base.vidb") + L"\" \"" +
                             folder.File("hit.exe") + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = out.write.h;
  startup.hStdError = err.write.h;
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                               CREATE_NO_WINDOW, nullptr, nullptr, &startup, &child))
      << ::GetLastError();
  OwnedHandle process, thread;
  process.h = child.hProcess;
  thread.h = child.hThread;
  out.write.Close();
  err.write.Close();

  // Its standard error, read to the end: the child's exit closes the pipe.
  std::string said;
  char chunk[512];
  DWORD got = 0;
  while (::ReadFile(err.read.h, chunk, sizeof chunk, &got, nullptr) && got > 0) said.append(chunk, got);
  ASSERT_EQ(::WaitForSingleObject(process.h, INFINITE), WAIT_OBJECT_0);
  DWORD status = 0;
  ASSERT_TRUE(::GetExitCodeProcess(process.h, &status));

  EXPECT_EQ(said, "");
  // Windows has no SIGPIPE to end it: the report did not reach its reader.
  EXPECT_EQ(status, 2u);
}

}  // namespace
