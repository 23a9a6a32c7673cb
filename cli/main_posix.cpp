// scancli's entry point on POSIX systems: arguments and output are bytes
// already, so it only hands the process's streams to RunScanCli.

#include <unistd.h>

#include <iostream>

#include "cli/scan_cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<scancli::NativeString> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  scancli::CliEnvironment env;
  env.executable = scan::ExecutablePath();
  env.standardInput = &std::cin;
  env.errorIsTerminal = ::isatty(STDERR_FILENO) == 1;
  return scancli::RunScanCli(args, std::cout, std::cerr, env);
}
