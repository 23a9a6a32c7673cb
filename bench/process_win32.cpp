/*
 * Runs a child program with its standard streams tied to files and measures how long it takes. A
 * Process starts its child in the constructor and ends it in the destructor, so the object's
 * lifetime bounds the child's. RunTimed sets one such object between two readings of Now.
 */
#include "process_win32.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace bench {
namespace {

// An inheritable handle for a child's standard stream; closed by RAII.
class StreamHandle {
 public:
  StreamHandle(const std::wstring& file, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    // An empty name opens NUL: input then ends at once and output is discarded.
    h_ = ::CreateFileW(file.empty() ? L"NUL" : file.c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ~StreamHandle() {
    if (h_ != INVALID_HANDLE_VALUE) ::CloseHandle(h_);
  }
  StreamHandle(const StreamHandle&) = delete;
  StreamHandle& operator=(const StreamHandle&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

}  // namespace

double Now() {
  // The counter's frequency is fixed while the system runs, so one query serves all calls.
  static const double frequency = [] {
    LARGE_INTEGER f;
    ::QueryPerformanceFrequency(&f);
    return double(f.QuadPart);
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  return double(t.QuadPart) / frequency;
}

Process::Process(const std::wstring& exe, const std::wstring& arguments,
                 const std::wstring& folder, const std::wstring& outFile,
                 const std::wstring& errFile) {
  StreamHandle in(L"", GENERIC_READ, OPEN_EXISTING);
  StreamHandle out(outFile, GENERIC_WRITE, CREATE_ALWAYS);
  StreamHandle err(errFile, GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in.get();
  si.hStdOutput = out.get();
  si.hStdError = err.get();
  // CreateProcessW may write to the command line, hence a mutable string; the quotes keep a path
  // with spaces as one argument.
  std::wstring commandLine = Quoted(exe) + L" " + arguments;
  started_ = ::CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                              CREATE_NO_WINDOW, nullptr, folder.c_str(), &si, &info_) != FALSE;
}

Process::~Process() {
  if (!started_) return;
  // A wait of zero only asks whether the child still runs.
  if (::WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
    ::TerminateProcess(info_.hProcess, 1);
    ::WaitForSingleObject(info_.hProcess, 5000);
  }
  ::CloseHandle(info_.hThread);
  ::CloseHandle(info_.hProcess);
}

// Gives -1 if the child never started or the wait ran out; a late child runs on until the
// destructor.
long Process::Wait(DWORD milliseconds) {
  if (!started_ || ::WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  ::GetExitCodeProcess(info_.hProcess, &code);
  return long(code);
}

TimedRun RunTimed(const std::wstring& exe, const std::wstring& arguments,
                  const std::wstring& folder, const std::wstring& outFile,
                  const std::wstring& errFile) {
  TimedRun run;
  const double start = Now();
  Process process(exe, arguments, folder, outFile, errFile);
  run.exitCode = process.Wait(15 * 60 * 1000);
  // Read before the destructor runs, so ending a late child is not timed.
  run.seconds = Now() - start;
  return run;
}

// Counts newline bytes: "a\nb" gives 1, an unopenable file 0.
std::size_t LineCount(const std::wstring& file) {
  std::ifstream in(file.c_str(), std::ios::binary);
  return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

std::wstring Quoted(const std::wstring& s) { return L"\"" + s + L"\""; }

}  // namespace bench
