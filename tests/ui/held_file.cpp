/*
 * Runs a helper program as a second process and talks to it through two pipes, so that tests can
 * have a file used from outside their own process. The helper reports its state in lines on its
 * output, and closing its input tells it to end.
 */
#include "held_file.h"

#include <sstream>
#include <utility>

namespace testing_ui {

namespace {
std::wstring HolderBesideUs() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  // Without a backslash, npos + 1 wraps to 0 and the bare file name remains.
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"file_holder.exe";
}
}  // namespace

HolderProcess::HolderProcess(const std::wstring& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE childIn = nullptr, childOut = nullptr;
  if (!CreatePipe(&childIn, &toChild_, &inherit, 0)) return;
  if (!CreatePipe(&fromChild_, &childOut, &inherit, 0)) {
    CloseHandle(childIn);
    return;
  }
  // The child must not inherit our ends: with its own copy of the write end, it would never see
  // its input close.
  SetHandleInformation(toChild_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(fromChild_, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = childOut;
  std::wstring commandLine = L"\"" + HolderBesideUs() + L"\" " + arguments;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process_)) {
    process_ = {};
  }
  // Our copies of the child's ends must go, or Line would wait forever after the child has ended.
  CloseHandle(childIn);
  CloseHandle(childOut);
}

HolderProcess::~HolderProcess() {
  TellToEnd();
  if (process_.hProcess) {
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
  if (fromChild_) CloseHandle(fromChild_);
}

std::string HolderProcess::Line() {
  std::string line;
  char c = 0;
  DWORD got = 0;
  while (started() && ReadFile(fromChild_, &c, 1, &got, nullptr) && got == 1 && c != '\n') line += c;
  return line;
}

void HolderProcess::TellToEnd() {
  // Exchanging for null makes a second call harmless, as when the destructor follows Stop.
  if (toChild_) CloseHandle(std::exchange(toChild_, nullptr));
}

HeldByAnotherProcess::HeldByAnotherProcess(const std::wstring& path)
    : holder_(L"\"" + path + L"\""), held_(holder_.Line() == "held") {}

UpdaterInAnotherProcess::UpdaterInAnotherProcess(const std::wstring& path)
    : holder_(L"--update \"" + path + L"\""), trying_(holder_.Line() == "trying") {}

UpdaterInAnotherProcess::Tally UpdaterInAnotherProcess::Stop() {
  holder_.TellToEnd();
  std::istringstream said(holder_.Line());
  Tally tally;
  said >> tally.tries >> tally.refused;
  return tally;
}

}  // namespace testing_ui
