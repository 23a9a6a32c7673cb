#include "held_file.h"

#include <string_view>

namespace testing_ui {

namespace {
std::wstring HolderBesideUs() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"file_holder.exe";
}
}  // namespace

HeldByAnotherProcess::HeldByAnotherProcess(const std::wstring& path) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE childIn = nullptr, childOut = nullptr, fromChild = nullptr;
  if (!CreatePipe(&childIn, &toChild_, &inherit, 0)) return;
  if (!CreatePipe(&fromChild, &childOut, &inherit, 0)) {
    CloseHandle(childIn);
    return;
  }
  SetHandleInformation(toChild_, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = childIn;
  startup.hStdOutput = childOut;
  startup.hStdError = childOut;
  std::wstring commandLine = L"\"" + HolderBesideUs() + L"\" \"" + path + L"\"";
  const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &process_);
  CloseHandle(childIn);
  CloseHandle(childOut);
  if (started) {
    char said[8] = {};
    DWORD got = 0;
    held_ = ReadFile(fromChild, said, 5, &got, nullptr) && std::string_view(said, got) == "held\n";
  }
  CloseHandle(fromChild);
}

HeldByAnotherProcess::~HeldByAnotherProcess() {
  if (toChild_) CloseHandle(toChild_);
  if (process_.hProcess) {
    WaitForSingleObject(process_.hProcess, 10000);
    CloseHandle(process_.hProcess);
    CloseHandle(process_.hThread);
  }
}

}  // namespace testing_ui
