// The program's entry: one window, its event loop, and nothing to save.
#include <windows.h>

#include "ui/Unit1.h"
#include "ui/vcl/application.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int showCommand) {
  vcl::Application().Initialize();
  TForm1 form;  // FormCreate runs while the window is built, before it is shown
  vcl::Application().Run(form, showCommand);
  return 0;
}
