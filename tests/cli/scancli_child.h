#pragma once
// The built scancli as a child process, on every system: a run as a user
// makes it, through the program's own entry point and its real standard
// streams.

#include <string>
#include <vector>

#include "cli/native_text.h"
#include "scan/file_system.h"

namespace scancli::testing {

struct ChildRun {
  int status = -1;  // the exit status; -1 if it could not be run or did not end
  std::string out;
  std::string err;
};

// Runs scancli with `args` in the folder `current`, with no standard input;
// what it writes goes to files of a folder of its own.
ChildRun RunScancliChild(const std::vector<NativeString>& args, const scan::Path& current);

#ifdef _WIN32
// The same with standard output a pipe whose reader has gone before the
// child writes to it (`out` stays empty).
ChildRun RunScancliChildIntoClosedPipe(const std::vector<NativeString>& args, const scan::Path& current);
#endif

}  // namespace scancli::testing
