#pragma once
// Starting the benchmark's programs. Every program, the window included, is
// started the same way: CreateProcessW, timed from just before the call.

#include <windows.h>

#include <string>
#include <utility>

namespace bench {

// Seconds since an arbitrary start, from the performance counter.
double Now();

// Owns a process started by CreateProcessW and ends it if it still runs.
class Process {
 public:
  // Starts `exe` with `arguments` (already quoted) in `folder`. Standard
  // output and error go to the given files (created anew) when named, else
  // to NUL.
  Process(const std::wstring& exe, const std::wstring& arguments, const std::wstring& folder,
          const std::wstring& outFile = L"", const std::wstring& errFile = L"");
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool Started() const { return started_; }
  HANDLE Handle() const { return info_.hProcess; }
  DWORD Id() const { return info_.dwProcessId; }
  // Waits for the end; the exit code, or -1 if it did not end in time.
  long Wait(DWORD milliseconds);

 private:
  PROCESS_INFORMATION info_{};
  bool started_ = false;
};

struct TimedRun {
  double seconds = 0;
  long exitCode = -1;
};

// Runs a command-line program to its end, timed from before its start to
// after its end; its standard output goes to `outFile`.
TimedRun RunTimed(const std::wstring& exe, const std::wstring& arguments,
                  const std::wstring& folder, const std::wstring& outFile,
                  const std::wstring& errFile);

// The number of lines in a file (its '\n' bytes).
std::size_t LineCount(const std::wstring& file);

std::wstring Quoted(const std::wstring& s);

}  // namespace bench
