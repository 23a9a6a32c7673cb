// scancli's entry point on POSIX systems: arguments and output are bytes
// already. Standard output goes through FdStreamBuf, so that a failed write
// can be told from a closed pipe; Ctrl+C stops the scan at the next file or
// probe with a summary, and a second one ends the process at once.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>

#include "cli/fd_stream_posix.h"
#include "cli/scan_cli.h"

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

}  // namespace

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  // The second Ctrl+C takes the default action; reads of the list go on.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);

  scancli::FdStreamBuf outBuf(STDOUT_FILENO);
  std::ostream out(&outBuf);

  std::vector<scancli::NativeString> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  scancli::CliEnvironment env;
  env.executable = scan::ExecutablePath();
  env.standardInput = &std::cin;
  env.errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
  struct stat output;
  env.outputIsFile = ::fstat(STDOUT_FILENO, &output) == 0 && S_ISREG(output.st_mode);
  env.outputFailure = [&outBuf] {
    return scancli::OutputFailure{outBuf.error() == EPIPE, std::strerror(outBuf.error())};
  };
  env.interrupted = [] { return interrupted != 0; };
  return scancli::RunScanCli(args, out, std::cerr, env);
}
