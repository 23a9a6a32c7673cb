// What the window does with each request while it is busy, as a table: each
// case is an order of events a user and the window's own work can produce,
// each event with the commands the window is to carry out then. The events
// come as the window reports them: a listing or a scan ends only after it
// was started, and a listing inside the dialog or a scan returns before it.
#include "ui/window_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "scan/account_texts.h"

namespace {

using Command = WindowRun::Command;
using Answer = WindowRun::Answer;

// One thing that happens, as the window tells it.
struct Event {
  // Used only in the failure trace, where the table test puts the step's number before it, as in
  // "event 2: Esc".
  std::string name;
  // Nothing happens when an Event is built: the table test calls this later, with the run of its
  // own case. The run comes by reference, so what one step changes is there for the next.
  std::function<Answer(WindowRun&)> happen;
};

// Both Drop and the check of an answer's paths build their value here, so the two compare in the
// same form: a list of one path, in the platform's native string type.
WindowRun::NamedPaths Paths(const std::string& name) {
  return {std::filesystem::path(name).native()};
}

// The flag is what the window says of its list at the moment of F5; the run under test has no list
// to look at.
Event Start(bool listHasFiles = true) {
  return {listHasFiles ? "F5" : "F5 with an empty list",
          [=](WindowRun& run) { return run.StartAsked(listHasFiles); }};
}
Event Dialog() { return {"Ctrl+O", [](WindowRun& run) { return run.DialogAsked(); }}; }
Event Cancel() { return {"dialog cancelled", [](WindowRun& run) { return run.DialogCancelled(); }}; }
Event Choose() { return {"dialog chosen", [](WindowRun& run) { return run.DialogChosen(true); }}; }
// The lambda has to copy `what`: it runs long after this function has returned, when the
// referenced string may be gone.
Event Drop(const std::string& what) {
  return {"drop of " + what, [=](WindowRun& run) { return run.Named(Paths(what)); }};
}
Event Esc() { return {"Esc", [](WindowRun& run) { return run.EscPressed(); }}; }
Event Close() { return {"close", [](WindowRun& run) { return run.CloseAsked(); }}; }
// A listing that ran to its end, which is what the first `true` tells the run. The name grows with
// the arguments so that a trace tells the variants apart: Listed(false, 1) reads "listing
// complete, no files, 1 folders unread".
Event Listed(bool hasFiles = true, std::uint64_t unreadFolders = 0) {
  std::string name = hasFiles ? "listing complete" : "listing complete, no files";
  if (unreadFolders > 0) name += ", " + std::to_string(unreadFolders) + " folders unread";
  return {name, [=](WindowRun& run) { return run.ListingEnded(true, hasFiles, unreadFolders); }};
}
// The counterpart of Listed for a listing that returned early. Whether Esc, a newer list or a
// close stopped it is not told here: the run has to remember that from the events before.
Event ListingStopped() {
  return {"listing stopped", [](WindowRun& run) { return run.ListingEnded(false, false); }};
}
// What a scan says of itself when it returns (scan::EndingText).
const std::string kHowFar = "Остановлено: проверено 1 из 3";
// The word of a scan that got to its end, where kHowFar is that of a stopped one. The table
// expects the same of both: they outlast later listings and go when the next scan starts.
const std::string kUncheckedFiles = "Не проверено файлов: 2 — см. вкладку «Не проверено»";

// Empty words stand for a scan with nothing to report; a listing's word that waited during the
// scan can then take Label2. Words that are not empty win over it.
Event Scanned(const std::string& words = "") {
  return {words.empty() ? "scan ended clean" : "scan ended: " + words,
          [=](WindowRun& run) { return run.ScanEnded(words); }};
}

// These strings must be defined above kCases: the table copies them while it is being initialised,
// and objects at this level of one source file are initialised in the order they are written.
const std::string kNoFiles = WindowRun::kNoFilesText;
const std::string kListingStopped = WindowRun::kListingStoppedText;

// The last two members can be left out of a row, and a member left out is not compared for that
// step. The commands are compared in each step, so {Esc(), {}} demands that Esc answer with no
// command.
struct Step {
  Event event;
  // Order counts, since the lists are compared as text: {TakeList, SayWord} does not match
  // {SayWord, TakeList}.
  std::vector<Command> expected;
  std::string toList = {};  // the paths of StartListing, if it is expected
  // What Label2 is to say after it, if the case looks.
  std::optional<std::string> word = std::nullopt;
};

// A case begins with a new WindowRun, so its steps must themselves bring about any listing, scan
// or dialog they rely on.
struct Case {
  const char* name;
  std::vector<Step> steps;
};

// Turns commands into one line of text, so that a failed comparison prints names instead of enum
// values. The text starts as "{" with size 1, so the first name gets no comma and later ones do;
// an empty list gives "{}".
std::string Names(const std::vector<Command>& commands) {
  std::string text = "{";
  for (Command c : commands) text += std::string(text.size() > 1 ? ", " : "") + WindowRun::NameOf(c);
  return text + "}";
}

// Short names for the enumerators, to keep the rows of the table readable; CheckConsistent uses
// them too.
constexpr Command OpenDialog = Command::OpenDialog, StartListing = Command::StartListing,
                  ListingWaits = Command::ListingWaits, StopListing = Command::StopListing,
                  TakeList = Command::TakeList, DropList = Command::DropList,
                  ScanWaits = Command::ScanWaits, StartScan = Command::StartScan,
                  StopScan = Command::StopScan, CloseWaits = Command::CloseWaits,
                  CloseNow = Command::CloseNow, SayWord = Command::SayWord,
                  ShowScanFile = Command::ShowScanFile;

// A row reads: event, commands, path to list, Label2. A "" in third place only fills the gap
// before the fourth and checks nothing, while "" in fourth place demands an empty Label2; "-" is
// what Label2 holds in a new run before any word or scan has replaced it. For example, after
// Drop("A") a Drop("B") gives {StopListing, ListingWaits}, because A's listing must return first.
// If the dialog's choice then gives {TakeList}, B is forgotten: A's return yields {DropList,
// SayWord} and no StartListing.
const Case kCases[] = {
    // At rest.
    {"a drop at rest is listed and taken",
     {{Drop("A"), {StartListing}, "A"}, {Listed(), {TakeList, SayWord}, "", "-"}}},
    {"a start with files scans them; with none it does nothing",
     {{Start(false), {}, "", "-"}, {Start(), {StartScan}, "", ""}, {Scanned(), {SayWord}, "", ""}}},
    {"Esc at rest stops nothing, and a scan started after it goes on",
     {{Esc(), {}}, {Start(), {StartScan}}, {Scanned(), {SayWord}}}},
    {"a close at rest closes at once", {{Close(), {CloseNow}}}},
    {"a second dialog is not opened over the first",
     {{Dialog(), {OpenDialog}}, {Dialog(), {}}, {Cancel(), {}}, {Dialog(), {OpenDialog}}}},

    // What Label2 says after a listing.
    {"a folder with nothing to check says so, until the next list",
     {{Drop("A"), {StartListing}, "A"},
      {Listed(false), {TakeList, SayWord}, "", kNoFiles},
      {Start(false), {}, "", kNoFiles},
      {Drop("B"), {StartListing}, "B"},
      {Listed(), {TakeList, SayWord}, "", ""}}},
    {"a dialog's choice after an empty listing empties Label2",
     {{Drop("A"), {StartListing}, "A"},
      {Listed(false), {TakeList, SayWord}, "", kNoFiles},
      {Dialog(), {OpenDialog}},
      {Choose(), {TakeList, SayWord}, "", ""}}},
    {"Esc during a listing keeps the list and says so, until a scan starts",
     {{Drop("A"), {StartListing}, "A"},
      {Esc(), {StopListing}},
      {ListingStopped(), {DropList, SayWord}, "", kListingStopped},
      {Start(), {SayWord, StartScan}, "", ""}}},
    {"folders a listing could not read are said, whether or not it found files",
     {{Drop("A"), {StartListing}, "A"},
      {Listed(true, 2), {TakeList, SayWord}, "", scan::UnreadFoldersText(2)},
      {Drop("B"), {StartListing}, "B"},
      {Listed(false, 1), {TakeList, SayWord}, "", scan::UnreadFoldersText(1)},
      {Drop("C"), {StartListing}, "C"},
      {Listed(), {TakeList, SayWord}, "", ""}}},
    {"the word of a stopped scan stands through a listing and goes at the next scan",
     {{Start(), {StartScan}},
      {Esc(), {StopScan}},
      {Scanned(kHowFar), {SayWord}, "", kHowFar},
      {Drop("A"), {StartListing}, "A"},
      {Listed(), {TakeList, SayWord}, "", kHowFar},
      {Dialog(), {OpenDialog}},
      {Choose(), {TakeList}, "", kHowFar},
      {Start(), {SayWord, StartScan}, "", ""}}},
    {"the files a complete scan could not check are said until the next scan",
     {{Start(), {StartScan}},
      {Scanned(kUncheckedFiles), {SayWord}, "", kUncheckedFiles},
      {Drop("A"), {StartListing}, "A"},
      {Listed(), {TakeList, SayWord}, "", kUncheckedFiles},
      {Start(), {SayWord, StartScan}, "", ""}}},
    {"a listing's word that falls due during a scan is said when the scan ends",
     {{Start(), {StartScan}},
      {Drop("A"), {StartListing}, "A"},
      {Listed(false), {TakeList, ShowScanFile}},
      {Scanned(), {SayWord}, "", kNoFiles}}},
    {"a newer list with files, listed during the same scan, takes back a listing's word",
     {{Start(), {StartScan}},
      {Drop("A"), {StartListing}, "A"},
      {Listed(false), {TakeList, ShowScanFile}},
      {Drop("B"), {StartListing}, "B"},
      {Listed(), {TakeList, ShowScanFile}},
      {Scanned(), {SayWord}, "", ""}}},
    {"a scan that says how far it got keeps its word over a listing's",
     {{Start(), {StartScan}},
      {Drop("A"), {StartListing}, "A"},
      {Esc(), {StopScan, StopListing}},
      {ListingStopped(), {DropList, ShowScanFile}},
      {Scanned(kHowFar), {SayWord}, "", kHowFar},
      {Start(), {SayWord, StartScan}, "", ""}}},

    // The newest list wins, whatever its source.
    {"drop, then a dialog's choice during the listing: the choice wins",
     {{Drop("A"), {StartListing}, "A"},
      {Drop("B"), {StopListing, ListingWaits}},
      {Dialog(), {OpenDialog}},
      {Choose(), {TakeList}},
      {ListingStopped(), {DropList, SayWord}, "", "-"}}},
    {"a dialog's choice, then a drop during the listing: the drop wins",
     {{Drop("A"), {StartListing}, "A"},
      {Dialog(), {OpenDialog}},
      {Choose(), {TakeList, StopListing}},
      {Drop("B"), {ListingWaits}},
      {ListingStopped(), {DropList, StartListing}, "B"},
      {Listed(), {TakeList, SayWord}}}},
    {"a dialog's choice made while the listing completes is not overwritten by it",
     {{Drop("A"), {StartListing}, "A"},
      {Dialog(), {OpenDialog}},
      {Choose(), {TakeList, StopListing}},
      {Listed(), {DropList, SayWord}}}},
    {"a drop during a listing is listed instead",
     {{Drop("A"), {StartListing}, "A"},
      {Drop("B"), {StopListing, ListingWaits}},
      {Drop("C"), {ListingWaits}},
      {ListingStopped(), {DropList, StartListing}, "C"},
      {Listed(), {TakeList, SayWord}}}},
    {"a drop while the dialog is up is listed inside it; the choice made after it wins",
     {{Dialog(), {OpenDialog}},
      {Drop("A"), {StartListing}, "A"},
      {Listed(), {TakeList, SayWord}},
      {Choose(), {TakeList}}}},

    // Esc stops what runs when it is pressed, and only that.
    {"Esc, then a drop during the listing: the drop is listed",
     {{Drop("A"), {StartListing}, "A"},
      {Esc(), {StopListing}},
      {Drop("B"), {ListingWaits}},
      {ListingStopped(), {DropList, StartListing}, "B"},
      {Listed(), {TakeList, SayWord}, "", "-"}}},
    {"a drop, then Esc during the listing: both are stopped",
     {{Drop("A"), {StartListing}, "A"},
      {Drop("B"), {StopListing, ListingWaits}},
      {Esc(), {}},
      {ListingStopped(), {DropList, SayWord}, "", kListingStopped}}},
    {"Esc after a dialog's choice during a listing leaves the choice, with no word of a stop",
     {{Drop("A"), {StartListing}, "A"},
      {Dialog(), {OpenDialog}},
      {Choose(), {TakeList, StopListing}},
      {Esc(), {}},
      {ListingStopped(), {DropList, SayWord}, "", "-"}}},
    {"Esc, then a drop during a scan: the drop is listed inside the stopping scan",
     {{Start(), {StartScan}},
      {Esc(), {StopScan}},
      {Drop("B"), {StartListing}, "B"},
      {Listed(), {TakeList, ShowScanFile}},
      {Scanned(kHowFar), {SayWord}, "", kHowFar}}},

    // A start asked for during a listing.
    {"F5 during a listing starts the scan once the list is ready",
     {{Drop("A"), {StartListing}, "A"},
      {Start(), {ScanWaits}},
      {Start(), {ScanWaits}},
      {Listed(), {TakeList, SayWord, StartScan}, "", ""},
      {Scanned(), {SayWord}}}},
    {"F5 during a listing that comes empty starts nothing, and Label2 says why",
     {{Drop("A"), {StartListing}, "A"},
      {Start(), {ScanWaits}},
      {Listed(false), {TakeList, SayWord}, "", kNoFiles}}},
    {"F5, then Esc during a listing: neither list nor scan",
     {{Drop("A"), {StartListing}, "A"},
      {Start(), {ScanWaits}},
      {Esc(), {StopListing}},
      {ListingStopped(), {DropList, SayWord}, "", kListingStopped}}},
    {"F5 during a listing, then a newer drop: the newer list is scanned",
     {{Drop("A"), {StartListing}, "A"},
      {Start(), {ScanWaits}},
      {Drop("B"), {StopListing, ListingWaits}},
      {ListingStopped(), {DropList, StartListing}, "B"},
      {Listed(), {TakeList, SayWord, StartScan}}}},
    {"F5 during a listing, then a dialog's choice: the choice is scanned once the listing returns",
     {{Drop("A"), {StartListing}, "A"},
      {Start(), {ScanWaits}},
      {Dialog(), {OpenDialog}},
      {Choose(), {TakeList, StopListing}},
      {ListingStopped(), {DropList, SayWord, StartScan}}}},
    {"F5 during a listing inside the dialog waits for the dialog too",
     {{Dialog(), {OpenDialog}},
      {Drop("A"), {StartListing}, "A"},
      {Start(), {ScanWaits}},
      {Listed(), {TakeList, SayWord}},
      {Cancel(), {StartScan}}}},
    {"a start while a scan runs does nothing, also during a listing inside it",
     {{Start(), {StartScan}},
      {Start(), {}},
      {Drop("A"), {StartListing}, "A"},
      {Start(), {}},
      {Listed(), {TakeList, ShowScanFile}},
      {Scanned(), {SayWord}}}},

    // A close.
    {"a close during a listing stops it and closes when it returns",
     {{Drop("A"), {StartListing}, "A"},
      {Close(), {StopListing, CloseWaits}},
      {Drop("B"), {}},
      {Start(), {}},
      {ListingStopped(), {DropList, CloseNow}}}},
    {"a close during a scan stops it and closes when it returns",
     {{Start(), {StartScan}},
      {Close(), {StopScan, CloseWaits}},
      {Esc(), {}},
      {Scanned(kHowFar), {CloseNow}}}},
    {"a close during a listing inside a scan closes when the scan returns",
     {{Start(), {StartScan}},
      {Drop("A"), {StartListing}, "A"},
      {Close(), {StopScan, StopListing, CloseWaits}},
      {ListingStopped(), {DropList}},
      {Scanned(), {CloseNow}}}},
    {"a close during a dialog opened during a scan drops the choice and closes after the scan",
     {{Start(), {StartScan}},
      {Dialog(), {OpenDialog}},
      {Close(), {StopScan, CloseWaits}},
      {Choose(), {DropList}},
      {Scanned(), {CloseNow}}}},
    {"a close during a dialog opened at rest closes when the dialog returns",
     {{Dialog(), {OpenDialog}}, {Close(), {CloseWaits}}, {Cancel(), {CloseNow}}}},
    {"a close after F5 during a listing cancels the waiting start",
     {{Drop("A"), {StartListing}, "A"},
      {Start(), {ScanWaits}},
      {Close(), {StopListing, CloseWaits}},
      {Listed(), {DropList, CloseNow}}}},
};

// What must hold after every event, whatever the case: a command to stop
// is seen by the work's next question, and work that was started runs.
void CheckConsistent(const WindowRun& run, const Answer& answer) {
  // The run must have changed its own state by the time it hands out the answer. If ScanGoesOn()
  // were still true beside StopScan, the scan would carry on past the stop.
  EXPECT_FALSE(answer.Has(StopScan) && run.ScanGoesOn());
  EXPECT_FALSE(answer.Has(StopListing) && run.ListingGoesOn());
  // The opposite direction: if a start left an earlier stop in force, the new scan would end at
  // its first question.
  EXPECT_FALSE(answer.Has(StartScan) && !run.ScanGoesOn());
  EXPECT_FALSE(answer.Has(StartListing) && !run.ListingGoesOn());
  // This holds one way only. After Esc a scan is still Scanning() while ScanGoesOn() is false,
  // until ScanEnded reports its return.
  EXPECT_FALSE(run.ScanGoesOn() && !run.Scanning());
  EXPECT_FALSE(run.ListingGoesOn() && !run.Listing());
  // A scan or listing that has not returned still needs the window, so the close has to wait for
  // the outermost one. With a listing inside a scan, the listing's return gives only {DropList},
  // and CloseNow comes with the scan's.
  EXPECT_FALSE(answer.Has(CloseNow) && (run.Scanning() || run.Listing()));
  // Paths come with StartListing and with no other answer. This also covers the steps whose row
  // names no path, where the table test compares none.
  EXPECT_EQ(answer.Has(StartListing), !answer.toList.empty());
}

// Plays each case on a run of its own and checks three things after a step: the commands, the
// paths and word if the row gives them, and the rules that hold for any order of events.
TEST(WindowRun, AnswersEveryOrderOfEventsAsTheTableSays) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WindowRun run;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      const Step& step = c.steps[i];
      // Lives for one pass of the loop, so a failure shows the case and this step, not the steps
      // before it. Steps are counted from 1.
      SCOPED_TRACE("event " + std::to_string(i + 1) + ": " + step.event.name);
      // Must come before the checks below: Word() and CheckConsistent look at the run as the event
      // left it.
      const Answer answer = step.event.happen(run);
      // EXPECT rather than ASSERT: after a mismatch the remaining steps and cases still run and
      // report.
      EXPECT_EQ(Names(answer.commands), Names(step.expected));
      if (!step.toList.empty()) {
        EXPECT_EQ(answer.toList, Paths(step.toList));
      }
      // Asks whether the row gives a word, not whether the word is empty: "" is a word given, and
      // demands that Label2 be empty.
      if (step.word) {
        // Compared even if the answer holds no SayWord, which shows that a word stays: after an
        // empty listing, Start(false) gives no command and the word is still kNoFiles.
        EXPECT_EQ(run.Word(), *step.word);
      }
      CheckConsistent(run, answer);
    }
  }
}

// The work asks at each step whether it goes on: a stop is for what runs
// when it is asked for, and for nothing started after it.
TEST(WindowRun, WorkGoesOnUntilItIsStopped) {
  // The answers are ignored in this test; it follows only what the run says of itself between the
  // events.
  WindowRun run;
  EXPECT_FALSE(run.ScanGoesOn());
  EXPECT_FALSE(run.ListingGoesOn());

  run.StartAsked(true);
  // Dropped while the scan runs, so a listing is now under way inside a scan and a single Esc has
  // two things to stop.
  run.Named(Paths("A"));
  EXPECT_TRUE(run.ScanGoesOn());
  EXPECT_TRUE(run.ListingGoesOn());
  run.EscPressed();
  EXPECT_FALSE(run.ScanGoesOn());
  EXPECT_FALSE(run.ListingGoesOn());
  // Stopped is not the same as returned: both still count as running until their ends are reported
  // below.
  EXPECT_TRUE(run.Scanning());
  EXPECT_TRUE(run.Listing());

  // Paths dropped after the Esc are listed once the stopped listing is
  // back, and that listing goes on.
  run.Named(Paths("B"));
  // The listing under way is still that of A. The new drop must not revive it, or A would be
  // listed to its end although Esc stopped it.
  EXPECT_FALSE(run.ListingGoesOn());
  // The end of A's listing starts the one for B within the same call, so the run goes straight
  // from a stopped listing to one that goes on.
  run.ListingEnded(false, false);
  EXPECT_TRUE(run.ListingGoesOn());
  // The listing is ended before the scan because it runs inside it; the scan can only return
  // afterwards.
  run.ListingEnded(true, true);
  EXPECT_FALSE(run.Listing());
  run.ScanEnded(kHowFar);
  EXPECT_FALSE(run.Scanning());

  // The next scan goes on: the stop was for the last one.
  run.StartAsked(true);
  EXPECT_TRUE(run.ScanGoesOn());
  // Neither the Esc nor the ends of the earlier work count as a request to close.
  EXPECT_FALSE(run.Closing());
  run.CloseAsked();
  // A close stops the scan just as Esc does, but Closing() also stays set, so that the window can
  // go once the scan has returned.
  EXPECT_FALSE(run.ScanGoesOn());
  EXPECT_TRUE(run.Closing());
}

}  // namespace
