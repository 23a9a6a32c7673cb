// The application object: its title, the event loop, processing pending
// events from inside a handler, and the error box for an error that escapes
// a handler. There is one, reached through Application().
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace vcl {

class TForm;

// The title a program gets from its executable: the file name without its
// folder, cut at its first dot, the first character as it is and the rest in
// lower case. "C:\Tools\SCAN.EXE" gives "Scan", "scan.exe" gives "scan".
std::wstring TitleFromExecutable(const std::wstring& executablePath);

// The arguments the program was started with, after its own name, split as
// Windows programs split their command line.
std::vector<std::wstring> CommandLineArguments();

class TApplication {
 public:
  // Loads the common controls and takes the title from the running
  // executable's name.
  void Initialize();

  const std::wstring& Title() const { return title_; }
  void SetTitle(std::wstring title) { title_ = std::move(title); }

  // Shows `mainForm` in `showCommand` and runs the event loop until the main
  // form is destroyed or the loop is told to quit.
  void Run(TForm& mainForm, int showCommand);
  TForm* MainForm() const { return mainForm_; }

  // Handles every event that is waiting and returns when none is left. A
  // request to quit ends the loop at once and sets Terminated().
  void ProcessMessages();
  bool Terminated() const { return terminated_; }

  // Call from inside a catch block: shows the error box for the error being
  // handled, titled with the application's title and modal to the top-level
  // window of `window`: a std::exception's message, or kUnexpectedError for
  // anything else. Nothing escapes.
  void HandleException(HWND window = nullptr);
  static constexpr const wchar_t* kUnexpectedError = L"Unexpected error.";

 private:
  // Dispatches one message; the shortcuts of the form it is for and its
  // keyboard navigation (Tab, arrows between controls) come first.
  void Dispatch(MSG& msg);

  std::wstring title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

TApplication& Application();

}  // namespace vcl
