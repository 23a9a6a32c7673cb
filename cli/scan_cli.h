#pragma once
// scancli as a function: the whole command-line tool minus the process
// around it, so that tests run it in-process with string streams. The
// platform's entry point (main_posix.cpp, main_win32.cpp) supplies the
// arguments, the streams and what it knows of the terminal.

#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/native_text.h"
#include "cli/progress.h"
#include "scan/file_system.h"

namespace scancli {

// Exit statuses. "Clean" means every named file was checked and nothing was
// found.
inline constexpr int kExitClean = 0;  // nothing found, nothing went wrong
inline constexpr int kExitFound = 1;  // something found (and the report was written)
inline constexpr int kExitError = 2;  // nothing found but something went wrong: a file that
                                      // could not be checked, the base unusable, an I/O or
                                      // usage error, a scan stopped early; or standard output
                                      // could not be written, whatever was found

// Why a write to standard output failed.
struct OutputFailure {
  bool pipeClosed = false;  // the reader has gone: the tool ends without a word
  std::string reason;       // otherwise the system's words (UTF-8)
};

struct CliEnvironment {
  scan::Path executable;                  // the default base lies in its folder
  std::istream* standardInput = nullptr;  // for "--list -"; nothing: not available
  bool errorIsTerminal = false;           // show the progress line
  bool outputIsFile = false;              // standard output is a file on disk: written in blocks
  scan::FileSystem* fileSystem = nullptr; // nothing: the operating system's
  ProgressLine::Clock clock;              // nothing: the steady clock
  // Asked once a write to `out` has failed. Nothing: the reason is unknown.
  std::function<OutputFailure()> outputFailure;
  // Asked between files and probes; true stops the scan (Ctrl+C). Nothing:
  // never.
  std::function<bool()> interrupted;
};

// What is said of a named path whose exact spelling names nothing, and which
// the system's usual reading made another by dropping trailing dots or
// spaces (UTF-8, without "scancli: "): `read` is what is checked.
std::string RespeltNotice(const scan::Path& named, const scan::Path& read);

// The hint, said once per run without -r, that a named folder's subfolders
// were not entered (UTF-8, without "scancli: ").
std::string SubfolderHint(const scan::Path& folder);

// Runs scancli with `args` (the arguments after the program's name). Writes
// UTF-8 to `out` and `err` and returns the exit status.
int RunScanCli(const std::vector<NativeString>& args, std::ostream& out, std::ostream& err,
               const CliEnvironment& env);

}  // namespace scancli
