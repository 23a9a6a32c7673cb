// scancli's entry point on Windows: wide arguments (wmain, built with
// -municode), standard output and error through ConsoleStreamBuf, standard
// input in binary mode for "--list -".

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <ostream>

#include "cli/console_stream_win32.h"
#include "cli/scan_cli.h"

int wmain(int argc, wchar_t** argv) {
  // The list is UTF-8 text: no translation of line ends or Ctrl+Z.
  ::_setmode(::_fileno(stdin), _O_BINARY);

  scancli::ConsoleStreamBuf outBuf(::GetStdHandle(STD_OUTPUT_HANDLE));
  scancli::ConsoleStreamBuf errBuf(::GetStdHandle(STD_ERROR_HANDLE));
  std::ostream out(&outBuf);
  std::ostream err(&errBuf);

  std::vector<scancli::NativeString> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  scancli::CliEnvironment env;
  env.executable = scan::ExecutablePath();
  env.standardInput = &std::cin;
  env.errorIsTerminal = errBuf.isConsole();
  return scancli::RunScanCli(args, out, err, env);
}
