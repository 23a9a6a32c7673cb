// What the busy window does with each request, decided in one place and
// apart from any window. The window tells a WindowRun what happened (a
// start asked for, the file dialog asked for and closed, paths named by a
// drop or the command line, Esc, a close, a listing or a scan that ended),
// does what the answer says, in its order, and asks it at every step of
// its work whether that work goes on.
//
// The work runs on the window's thread and lets the window handle its
// events between its steps, so every request can come while something
// runs: a listing (the walk that turns named folders into the file list)
// inside a scan, when paths are dropped during it; the dialog inside a
// scan or a listing; a listing inside the dialog. A scan never starts
// inside other work: Начать is disabled while a scan or a listing runs, and
// a start that waits is answered when what it waited for has returned.
//
// What the answers keep true:
// - The newest list wins, whatever its source. A dialog's choice made
//   while paths wait to be listed, or are being listed, replaces them; a
//   drop or a command line replaces the listing under way, which stops at
//   its next folder and is thrown away.
// - Esc stops what runs when it is pressed, and only that: the scan, the
//   listing, the paths waiting to be listed after it and a start that
//   waits. What is asked after it is done.
// - A start asked for while a listing runs (or the dialog is up) and no
//   scan does waits: the scan starts as soon as the newest list is ready,
//   if it holds files. A start while a scan runs does nothing, as the
//   disabled Начать.
// - A close stops everything; the window closes as soon as the last piece
//   of work on its thread has returned. A choice made meanwhile is dropped.
// - Label2 says, between the work that shows its paths there, the run's
//   word (Word()); the run decides it, and it is said only when the run
//   answers SayWord. Once a listing has ended and no other follows, the
//   word says why the list did not come ("В выбранных папках нет файлов для
//   проверки": the list came empty; "Составление списка остановлено": Esc
//   stopped it, the list is as it was), or that folders could not be read
//   ("Не прочитано папок: 2 — …"), or stays what it was. Such a word stands
//   until a newer list is taken, which empties it, or a scan starts. A word
//   that falls due during a scan is said when the scan ends, unless the
//   scan has words of its own: how far it got, or how many files it could
//   not check (scan::EndingText), which stand until the next scan starts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class WindowRun {
 public:
  using NamedPaths = std::vector<std::filesystem::path::string_type>;

  enum class Command {
    OpenDialog,      // show the file dialog now
    StartListing,    // list Answer::toList, as the listing of the window
    ListingWaits,    // the paths just named are listed once the listing under way returns
    StopListing,     // the listing under way is to stop: ListingGoesOn() is false now
    TakeList,        // the list this event brought becomes the file list
    DropList,        // it does not: the file list stays as it is
    ScanWaits,       // the scan starts once the list being made is ready
    StartScan,       // scan the file list now
    StopScan,        // the scan under way is to stop: ScanGoesOn() is false now
    CloseWaits,      // the window closes once its work has returned
    CloseNow,        // close the window
    SayWord,         // Label2 says Word(), as it is once the answer is made
    ShowScanFile,    // Label2 shows the scan's file again: a listing inside
                     // the scan has returned
  };
  static const char* NameOf(Command command);

  struct Answer {
    std::vector<Command> commands;  // carried out in this order
    NamedPaths toList;              // for StartListing
    bool Has(Command command) const;
  };

  // The words of Label2 after a listing (UTF-8).
  static const char* const kNoFilesText;
  static const char* const kListingStoppedText;

  // Начать or F5. `listHasFiles`: the file list holds entries now.
  Answer StartAsked(bool listHasFiles);
  // The folder button or Ctrl+O: answered with OpenDialog, unless the
  // dialog is up already or the window is closing.
  Answer DialogAsked();
  // The dialog that OpenDialog showed has returned: cancelled (or failed),
  // or with a choice, which holds files or not.
  Answer DialogCancelled();
  Answer DialogChosen(bool hasFiles);
  // Paths dropped on the window or named on its command line.
  Answer Named(NamedPaths paths);
  // Esc.
  Answer EscPressed();
  // A close of the window (its button, its menu, the system); answered
  // with CloseNow when nothing runs.
  Answer CloseAsked();
  // The listing that StartListing began has returned: `complete` if it
  // went through every path named (it was not stopped on the way), whether
  // the list it made holds files, and how many folders it could not read.
  Answer ListingEnded(bool complete, bool hasFiles, std::uint64_t unreadFolders = 0);
  // The scan that StartScan began has returned; `words` are what it has to
  // say of itself (scan::EndingText: empty for a clean, complete scan).
  Answer ScanEnded(const std::string& words);

  // What Label2 says between the work that shows its paths there (UTF-8).
  std::string Word() const;

  // Asked by the work at each of its steps.
  bool ScanGoesOn() const { return scanning_ && !scanStopping_ && !closing_; }
  bool ListingGoesOn() const { return listing_ && walk_ == Walk::Wanted && !closing_; }

  bool Scanning() const { return scanning_; }
  bool Listing() const { return listing_; }
  // A close was asked for while work ran: what the work would still say
  // (a message, an error box) is not shown.
  bool Closing() const { return closing_; }

 private:
  // What becomes of the listing under way.
  enum class Walk {
    Wanted,      // its list is taken when it is complete
    Superseded,  // newer paths wait to be listed instead
    Replaced,    // a dialog's list was taken instead
    Stopped,     // by Esc
  };
  // What Label2 says beside the file being checked, when nothing runs.
  enum class WordKind {
    Fresh,  // nothing has run yet: "-", as the window starts
    None,
    ScanWords,
    NoFiles,
    ListingStopped,
    FoldersUnread,
  };

  bool Busy() const { return scanning_ || listing_ || dialogOpen_; }
  bool ListingWord() const {
    return word_ == WordKind::NoFiles || word_ == WordKind::ListingStopped || word_ == WordKind::FoldersUnread;
  }
  void StopWalk(Walk why, Answer& answer);
  void Start(Answer& answer);
  void StartIfWaiting(Answer& answer);
  void CloseIfIdle(Answer& answer);
  // A newer list has been taken: a listing's word no longer holds.
  void ListReplaced(Answer& answer);
  // Label2 is to say the word.
  static void Say(Answer& answer);

  bool scanning_ = false;
  bool scanStopping_ = false;
  bool listing_ = false;
  Walk walk_ = Walk::Wanted;
  std::optional<NamedPaths> waiting_;  // named during a listing
  bool dialogOpen_ = false;
  bool startWaits_ = false;
  bool closing_ = false;
  bool listHasFiles_ = false;
  WordKind word_ = WordKind::Fresh;
  std::string scanWords_;             // WordKind::ScanWords
  std::uint64_t unreadFolders_ = 0;   // WordKind::FoldersUnread
};
