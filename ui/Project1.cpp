// The program's entry: one window, its event loop, and nothing to save.
// Files and folders on the command line (Explorer's "Send to", a drop on the
// program's icon) fill the list as a choice in the dialog would.
#include <windows.h>

#include "ui/Unit1.h"
#include "ui/vcl/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  vcl::Application().Initialize();
  // FormCreate runs while the window is built, before it is shown; the
  // paths on the command line are listed once it runs.
  const std::vector<std::wstring> named = vcl::CommandLineArguments();
  TForm1 form(scan::ExecutablePath(), named);
  vcl::Application().Run(form, showCommand);
  return 0;
}
