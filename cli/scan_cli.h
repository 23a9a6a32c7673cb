#pragma once
// scancli as a function: the whole command-line tool minus the process
// around it, so that tests run it in-process with string streams. The
// platform's entry point (main_posix.cpp, main_win32.cpp) supplies the
// arguments, the streams and what it knows of the terminal.

#include <istream>
#include <ostream>
#include <vector>

#include "cli/native_text.h"
#include "cli/progress.h"
#include "scan/file_system.h"

namespace scancli {

// Exit statuses, as clamscan's.
inline constexpr int kExitClean = 0;     // the scan completed and found nothing
inline constexpr int kExitFound = 1;     // the scan completed with findings
inline constexpr int kExitError = 2;     // base not found, I/O error, or usage error

struct CliEnvironment {
  scan::Path executable;                  // the default base lies in its folder
  std::istream* standardInput = nullptr;  // for "--list -"; nothing: not available
  bool errorIsTerminal = false;           // show the progress line
  scan::FileSystem* fileSystem = nullptr; // nothing: the operating system's
  ProgressLine::Clock clock;              // nothing: the steady clock
};

// Runs scancli with `args` (the arguments after the program's name). Writes
// UTF-8 to `out` and `err` and returns the exit status.
int RunScanCli(const std::vector<NativeString>& args, std::ostream& out, std::ostream& err,
               const CliEnvironment& env);

}  // namespace scancli
