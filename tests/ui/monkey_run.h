// A seeded random user against the real window: TForm1 in this process,
// run by the application's own event loop, given the actions of a
// MonkeyScript as posted messages and keys, at idle moments and at chosen
// steps of the scans and listings they start. Between the actions, and at
// their end, it checks what must always hold (see monkey_checks.cpp); it
// reports each breach as a test failure with the seed and the actions that
// led to it, and then ends the run.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "answer_watch.h"
#include "monkey_script.h"
#include "monkey_tree.h"
#include "scan_reference.h"
#include "ui/Unit1.h"
#include "window_fixture.h"

namespace testing_ui {

// What a run did.
struct MonkeyFigures {
  std::uint64_t actions = 0;    // drawn from the script
  std::uint64_t atIdle = 0;     // carried out at an idle moment
  std::uint64_t landed = 0;     // carried out while a scan or a listing ran
  std::uint64_t unlanded = 0;   // meant for work that ended before their step
  std::uint64_t blocked = 0;    // the window took no input then (a dialog)
  std::uint64_t scansCompleted = 0;
  std::uint64_t scansStopped = 0;  // by Esc
  std::uint64_t scansClosed = 0;   // by closing the window
  std::uint64_t drops = 0;
  std::uint64_t listings = 0;  // drops the window took and command lines with paths
  std::uint64_t dialogsDuringListings = 0;  // the open-file dialog shown while a listing ran
  std::uint64_t startsDuringListings = 0;   // F5 handled while a listing (and no scan) ran
  std::uint64_t emptyListings = 0;          // Label2 said the folders held nothing to check
  std::uint64_t dialogsChosen = 0;
  std::uint64_t dialogsCancelled = 0;
  std::uint64_t windows = 0;  // TForm1 windows started
  std::chrono::milliseconds longestAnswer{0};
  std::uint64_t firstBytes = 0, peakBytes = 0, lastBytes = 0;  // committed, at idle moments
  std::uint64_t heapFirst = 0, heapLast = 0;  // in use, between windows
  long gdiObjects = 0, userObjects = 0;  // the most at an idle moment after the warm-up
};

class MonkeyRun {
 public:
  MonkeyRun(std::uint64_t seed, std::uint64_t actions, MonkeyTree& tree);
  ~MonkeyRun();
  MonkeyRun(const MonkeyRun&) = delete;
  MonkeyRun& operator=(const MonkeyRun&) = delete;

  void Play();
  const MonkeyFigures& Figures() const { return figures_; }

 private:
  class Taskbar;

  // A scan from its start to its end, as the window showed it.
  struct ScanRecord {
    std::vector<std::wstring> list;  // ListBox2 when it started
    std::uint64_t total = 0;
    std::uint64_t lastDone = 0;  // files done, as last told to the taskbar
    bool stopAsked = false;      // an Esc or a close was handled while it ran
    bool closeAsked = false;
    bool ended = false;
    bool error = false;  // it ended with the taskbar's error state
    // The grids when it ended.
    std::vector<GridRow> rows;
    std::vector<GridRow> uncheckedRows;
    bool uncheckedTab = false;
    std::wstring uncheckedCaption;
  };
  // What the status bar and Label2 are to show after the last scan.
  struct Totals {
    std::wstring findings;
    std::wstring files;
    std::vector<std::wstring> label;  // any of these
    bool uncheckedTab = false;
  };

  // The loop and its hooks (monkey_run.cpp).
  void StartWindow(const std::vector<std::wstring>& named);
  void WindowGone();
  void OnTimer();
  void Idle();
  void Arm(const std::vector<Action>& during);
  void Tick();
  void RunDue();
  void OnProgress(std::uint64_t done, std::uint64_t total);
  void OnScanEnd(bool error);
  void OnLabel2(const std::wstring& text);
  void Retrieved(const MSG& msg);
  void OnDialog(const SeenDialog& seen);
  // `listed`: named by a drop or a command line, and listed by the window.
  void Choice(std::vector<std::wstring> listing, bool listed);
  void StopEvent(bool close);
  static LRESULT CALLBACK MonkeyProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK GetMessageHook(int code, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static LRESULT CALLBACK Label2Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  static UINT ChooseInMenu(HMENU, POINT, HWND);

  // The actions (monkey_actions.cpp).
  void Perform(const Action& action);
  void Key(UINT key, bool ctrl = false, bool shift = false);
  void PostDropOf(std::uint32_t a, std::uint32_t b);
  void Click(HWND window, POINT at, WPARAM keys = 0);
  std::vector<std::wstring> Named(std::uint32_t a, std::uint32_t b) const;
  // Paths as the log shows them: below the tree's folder.
  std::string Short(const std::vector<std::wstring>& paths) const;
  static std::vector<Episode> WarmUp();
  Episode NextEpisode();
  vcl::TStringGrid& ShownGrid() const;

  // The checks (monkey_checks.cpp).
  void CheckIdle();
  void CheckScan(const ScanRecord& scan, bool last);
  void CheckTotals(bool scanned);
  void CheckWaitingStart();
  void CheckList();
  void CheckPages();
  void CheckGrid(const vcl::TStringGrid& grid, const char* name);
  void CheckHoldings();
  void CheckHeapBetweenWindows();
  void CheckStartButton(bool running, const char* when);
  static std::vector<GridRow> RowsOf(const vcl::TStringGrid& grid);

  void Fail(const std::string& what);
  void Log(const std::string& line);
  static std::string Describe(const Action& action);

  const std::uint64_t seed_;
  const std::uint64_t actionsWanted_;
  MonkeyTree& tree_;
  MonkeyScript script_;
  ScanReference reference_;
  // Made anew for every window: it keeps what every dialog showed.
  std::optional<DialogAnswers> dialogs_;
  std::vector<Episode> warmUp_ = WarmUp();
  std::size_t warmedUp_ = 0;
  AnswerWatch watch_;
  MonkeyFigures figures_;
  std::chrono::steady_clock::time_point lastIdle_;

  HWND monkeyWindow_ = nullptr;
  HHOOK getMessageHook_ = nullptr;
  vcl::TStringGrid::MenuTracker previousTracker_ = nullptr;

  std::unique_ptr<TForm1> form_;
  HWND formWindow_ = nullptr;
  bool finishing_ = false;
  int finishWaits_ = 0;
  bool failed_ = false;

  // What runs in the window, as the hooks see it.
  bool scanning_ = false;
  int inForm_ = 0;  // how deep in the form's window procedure
  std::uint64_t ticks_ = 0;
  struct Armed {
    std::uint64_t at;
    Action action;
  };
  std::vector<Armed> armed_;
  std::deque<Action> due_;
  bool stepPosted_ = false;

  // Scans since the last idle moment, and the last scan of this window.
  std::vector<ScanRecord> scans_;
  std::optional<Totals> totals_;
  std::vector<GridRow> lastRows_;  // the report grid when the last scan ended

  // Lists chosen since the last idle moment, and stops (Esc, close).
  std::vector<std::wstring> listAtIdle_;
  std::vector<std::vector<std::wstring>> choices_;
  bool lastChoiceListed_ = false;
  std::uint64_t events_ = 0, lastChoice_ = 0, lastStop_ = 0;
  // Since the last scan started: Label2 said why a listing brought no list,
  // and an Esc came.
  bool listingWordShown_ = false;
  bool escSinceScan_ = false;
  // F5 came during a listing with no scan running, and nothing has stopped
  // it since: a scan of the newest list is to follow, if it holds files.
  bool startExpected_ = false;
  bool closeHandled_ = false;
  std::map<HGLOBAL, std::vector<std::wstring>> drops_;
  std::uint64_t dialogsAsked_ = 0, dialogsSeen_ = 0;

  struct Level {
    long gdi = 0;
    long user = 0;
  };
  Level level_;  // the most GDI and window objects during the warm-up
  struct HeapSample {
    std::uint64_t bytes;
    std::uint64_t dialogs;  // dialogs shown in the run until then
  };
  std::vector<HeapSample> heapBetweenWindows_;

  std::deque<std::string> log_;
  std::string current_;  // the action being carried out, for a failure
};

}  // namespace testing_ui
