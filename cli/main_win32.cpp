// scancli's entry point on Windows: wide arguments (wmain, built with
// -municode), standard output and error through ConsoleStreamBuf, standard
// input in binary mode for "--list -". Ctrl+C stops the scan at the next file
// or probe with a summary; a second one ends the process at once.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <iostream>
#include <ostream>

#include "cli/console_stream_win32.h"
#include "cli/scan_cli.h"

namespace {

std::atomic<int> interruptions{0};

// Runs on a thread of its own. Returning FALSE hands the event on to the
// default handler, which ends the process.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  return ++interruptions == 1 ? TRUE : FALSE;
}

}  // namespace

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
  env.outputIsFile = ::GetFileType(::GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_DISK;
  env.outputFailure = [&outBuf] {
    return scancli::OutputFailure{outBuf.pipeClosed(), scancli::SystemErrorText(outBuf.error())};
  };
  env.interrupted = [] { return interruptions.load() > 0; };
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
  return scancli::RunScanCli(args, out, err, env);
}
