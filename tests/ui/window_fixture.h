// What the window tests share: a temporary folder that plays the program's
// folder, a hook that answers the dialogs this thread opens and remembers
// what they showed, and a fixture that starts the main window there.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "clipboard_text.h"
#include "temp_folder.h"
#include "ui/Unit1.h"

namespace testing_ui {

// The test kit's temporary folder plays the program's folder.
using scan::testing::TempFolder;

// A base holding the records Sig(n) of the given numbers, in order.
std::vector<std::uint8_t> BaseOf(const std::vector<int>& records);
// A file of `size` zero bytes with Sig(n) written at each (offset, n).
std::vector<std::uint8_t> FileWith(std::size_t size,
                                   const std::vector<std::pair<std::size_t, int>>& planted);

// What a dialog showed when it came up.
struct SeenDialog {
  bool fileDialog = false;
  std::wstring title;
  std::wstring text;           // a message box's message
  std::wstring fileNameField;  // an open-file dialog's file name box
  bool hasIcon = false;
  bool mainWindowVisible = false;  // whether a TForm1 window was on the screen
  bool mainWindowEnabled = false;  // whether it took input then
  HWND owner = nullptr;
};

// Answers the dialogs of the current thread as they are activated: message
// boxes with OK, open-file dialogs with the choices given, in order, and with
// Cancel once there is none left.
class DialogAnswers {
 public:
  DialogAnswers();
  ~DialogAnswers();
  DialogAnswers(const DialogAnswers&) = delete;
  DialogAnswers& operator=(const DialogAnswers&) = delete;

  // Types `fileNames` (e.g. "\"a.exe\" \"b.exe\"") into the next open-file
  // dialog and confirms; in `folder`, when one is given, wherever the
  // dialog opens (the system opens it where a file was last chosen, which
  // may be a folder of an earlier run).
  void Choose(std::wstring fileNames, std::wstring folder = {});

  const std::vector<SeenDialog>& Seen() const { return seen_; }

  // Told of each dialog as it comes up, before it is answered.
  std::function<void(const SeenDialog&)> onSeen;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
  static void CALLBACK TypeNames(HWND dialog, UINT, UINT_PTR timer, DWORD);
  void Answer(HWND dialog);

  struct Planned {
    std::wstring fileNames;
    std::wstring folder;
  };
  HHOOK hook_ = nullptr;
  std::deque<Planned> planned_;
  // Names to type once the dialog has gone to the folder they are in.
  std::map<HWND, std::wstring> afterFolder_;
  std::vector<SeenDialog> seen_;
  std::set<HWND> answered_;
};

// The text of any window, of this process or another.
std::wstring WindowText(HWND window);

// Handles every pending event of this thread, the way the event loop does.
// Called from inside a scan or a listing (a taskbar hook, a subclassed
// label), it is the window's own pump coming due at that moment: what was
// posted before it is handled there, in one round, during the work.
void Pump();

// Handles the events of this thread, and waits for more, until `done`
// holds: for an event that comes later (a timer, a paint the window defers
// to its next frame, another process). False if `done` did not come within
// `guard`, which only keeps a broken program from hanging the run.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds guard = std::chrono::seconds(60));

// Calls `onTaken` whenever this thread takes `message` out of its queue to
// handle it (for a key press, only that of `key`): the moment a posted event
// reaches the window, whenever the window's pump came due. A test asserts on
// what the window did from that moment on, which does not depend on how
// fast the machine is.
class TakenWatch {
 public:
  TakenWatch(UINT message, std::function<void()> onTaken, WPARAM key = 0);
  ~TakenWatch();
  TakenWatch(const TakenWatch&) = delete;
  TakenWatch& operator=(const TakenWatch&) = delete;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);

  const UINT message_;
  const WPARAM key_;
  const std::function<void()> onTaken_;
};

// Runs `act` every time `window` is sent or handed `message`, before the
// window handles it, for as long as the watch lives: the moments the
// program does something to a control (Label2 given a text, the list's
// entries replaced), whenever they come.
class OnMessage {
 public:
  OnMessage(HWND window, UINT message, std::function<void(WPARAM, LPARAM)> act);
  ~OnMessage();
  OnMessage(const OnMessage&) = delete;
  OnMessage& operator=(const OnMessage&) = delete;

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data);

  const HWND window_;
  const UINT message_;
  const std::function<void(WPARAM, LPARAM)> act_;
};

// `act`, made to run the first time it is called and never again: for an
// OnMessage that looks at the first of the moments it watches.
std::function<void(WPARAM, LPARAM)> Once(std::function<void(WPARAM, LPARAM)> act);

// The entries of a list box as it shows them (LB_GETTEXT): for the window's
// list, the paths as people know them, whatever form the scan opens them in.
std::vector<std::wstring> Shown(const vcl::TListBox& list);

// The texts of a page control's tabs, as the control itself holds them.
std::vector<std::wstring> TabTexts(const vcl::TPageControl& pages);

// What Explorer hands a window it drops files on: a DROPFILES block with
// the wide paths one after another, ended by an empty one. The window that
// receives it frees it.
HGLOBAL DropOf(const std::vector<std::wstring>& paths);

// Posts a key press to `window` as the keyboard would deliver it, with Ctrl
// and Shift as given in the thread's keyboard state from now until
// ReleaseModifiers(): the key is read when it is handled, which may be later.
void PostKey(HWND window, UINT key, bool ctrl = false, bool shift = false);
void ReleaseModifiers();

// A taskbar button that tells `onProgress` how many files the scan has done;
// the window tells it from inside the scan, so a test can act at a given
// point of a scan through it.
class ProgressHook final : public vcl::TaskbarButton {
 public:
  explicit ProgressHook(std::function<void(std::uint64_t done, std::uint64_t total)> onProgress)
      : onProgress_(std::move(onProgress)) {}
  void ShowProgress(std::uint64_t done, std::uint64_t total) override { onProgress_(done, total); }
  void ShowError() override {}
  void Clear() override {}

 private:
  std::function<void(std::uint64_t, std::uint64_t)> onProgress_;
};

// Starts the program in a temporary folder: the base, if any, is written
// there first, and the main window is built there and shown.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  void WriteBase(const std::vector<std::uint8_t>& bytes) { folder.Write(L"base.vidb", bytes); }
  void StartProgram();
  // Presses a button the way a click does, and returns when its handler has.
  static void Click(vcl::TControl& button);
  // Puts the given files of the folder into the list, as a choice would.
  void List(const std::vector<std::wstring>& names);
  // Drops the given paths on the window: at once, or through its queue.
  void Drop(const std::vector<std::wstring>& paths);
  void PostDrop(const std::vector<std::wstring>& paths);

  static RECT RectInParent(HWND window);

  TempFolder folder;
  DialogAnswers dialogs;
  std::unique_ptr<TForm1> form;
};

}  // namespace testing_ui
