// The window while a file does not answer, through the file layer's seam: a
// read, an open, the base or a folder's listing is held until the test lets
// it go, as a share that stopped answering holds it. Meanwhile the window
// answers another thread's message and paints; Esc or a close ends its work
// at once, with the file waited for unchecked and nothing after it counted;
// once the held call returns, its thread closes the file and ends.
//
// The test's own thread is the window's; a second thread plays the user,
// and everything it does waits for an event: the call held, the message
// answered, the paint, the work ended.
#include <windows.h>

#include <commctrl.h>

#include <chrono>
#include <thread>

#include "held_file_system.h"
#include "idle_answer.h"
#include "memory_file_system.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

using scan::testing::HeldFileSystem;
using Step = HeldFileSystem::Step;
using std::chrono::milliseconds;

// How much longer than an idle thread of this process, asked at the same
// moment, the window may take to answer a message, or to end its work
// after Esc or a close: a person takes well over a tenth of a second as an
// answer at once. The idle thread's time is what the machine itself adds
// (a loaded machine delays both alike), so load cannot fail the bound;
// a window that waits in the call does not answer at all until it returns.
constexpr milliseconds kBound{100};
// Only a hang comes near it.
constexpr milliseconds kGuard{20000};

constexpr int kFiles = 10;
constexpr int kStuckAt = 3;  // the turn that waits
const std::wstring kShare = L"C:\\share";
const std::wstring kBase = L"C:\\app\\base.vidb";

std::wstring FileAt(int i) { return kShare + L"\\f" + std::to_wstring(i) + L".exe"; }

milliseconds Since(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - from);
}

// Sets an event when `window` gets one of the messages it watches for: a
// paint of Label4, Начать enabled again or destroyed (the work is over).
class MessageWatch {
 public:
  MessageWatch(HWND window, std::function<bool(UINT, WPARAM)> wanted)
      : window_(window), wanted_(std::move(wanted)), event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    SetWindowSubclass(window_, &Proc, 0, reinterpret_cast<DWORD_PTR>(this));
  }
  ~MessageWatch() {
    if (IsWindow(window_)) RemoveWindowSubclass(window_, &Proc, 0);
    CloseHandle(event_);
  }
  MessageWatch(const MessageWatch&) = delete;
  MessageWatch& operator=(const MessageWatch&) = delete;

  // Forgets what came so far.
  void Reset() { ResetEvent(event_); }
  bool Wait() { return WaitForSingleObject(event_, DWORD(kGuard.count())) == WAIT_OBJECT_0; }

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    auto& watch = *reinterpret_cast<MessageWatch*>(self);
    if (watch.wanted_(msg, wp)) SetEvent(watch.event_);
    if (msg == WM_NCDESTROY) RemoveWindowSubclass(w, &Proc, 0);
    return DefSubclassProc(w, msg, wp, lp);
  }

  HWND window_;
  std::function<bool(UINT, WPARAM)> wanted_;
  HANDLE event_;
};

enum class Work { Scan, Start, Listing };
enum class Act { Esc, Close };

struct Stuck {
  const char* name;
  Work work;
  std::wstring held;
  Step step;
  Act act;
  bool fromTheStuckTurn;  // held only from that turn on (the base)
  // What the window says afterwards.
  std::wstring label2;                 // nothing if it closed
  std::vector<std::wstring> unchecked;  // the unchecked page: file and reason
  int rows;                             // findings in the report
  std::wstring message;                 // the message box, if any
};

void PrintTo(const Stuck& s, std::ostream* os) { *os << s.name; }

// What the user's thread saw while the call was held.
struct Seen {
  bool held = false;
  bool answered = false, answeredWhileHeld = false;
  milliseconds answer{}, idleAnswer{};
  bool painted = false, paintedWhileHeld = false;
  bool ended = false, endedWhileHeld = false;
  milliseconds end{}, idleEnd{};
};

const std::wstring kNoAnswer = L"файл не ответил: проверка остановлена";

class StuckFileTest : public WindowTest, public ::testing::WithParamInterface<Stuck> {
 protected:
  // The user: once the call is held, asks the window a question, damages a
  // label, then presses Esc or closes the window, and sees each done while
  // the call is still held.
  Seen Play(HeldFileSystem& fs, MessageWatch& painted, MessageWatch& ended) {
    Seen seen;
    IdleAnswer idle;
    seen.held = fs.WaitUntilHeld(1, kGuard);
    if (!seen.held) return seen;

    idle.Ask();
    auto from = std::chrono::steady_clock::now();
    DWORD_PTR result = 0;
    seen.answered = SendMessageTimeoutW(form->Handle(), WM_NULL, 0, 0, SMTO_NORMAL, UINT(kGuard.count()), &result) != 0;
    seen.answer = Since(from);
    seen.idleAnswer = idle.Took();
    seen.answeredWhileHeld = fs.HeldNow() == 1;

    painted.Reset();
    InvalidateRect(form->Label4.Handle(), nullptr, TRUE);
    seen.painted = painted.Wait();
    seen.paintedWhileHeld = fs.HeldNow() == 1;

    idle.Ask();
    from = std::chrono::steady_clock::now();
    if (GetParam().act == Act::Esc) {
      PostMessageW(form->ListBox2.Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    } else {
      PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
    }
    seen.ended = ended.Wait();
    seen.end = Since(from);
    seen.idleEnd = idle.Took();
    seen.endedWhileHeld = fs.HeldNow() == 1;
    // A window that waits in the call itself would never get here: the
    // call is let go, so that it fails the test instead of hanging it.
    if (!seen.ended) fs.ReleaseAll();
    return seen;
  }
};

TEST_P(StuckFileTest, TheWindowAnswersAndEndsItsWorkAtOnce) {
  const Stuck& c = GetParam();
  scan::testing::MemoryFileSystem memory;
  memory.Write(kBase, BaseOf({1}));
  std::vector<std::wstring> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(FileAt(i));
    memory.Write(files.back(), FileWith(10100, {{135, 1}}));
  }
  // The system's own plan, with nothing fetched ahead: the held call is then
  // made at its own turn, once the window has begun it, so that what the
  // user does next reaches the window while the turn waits. (Files fetched
  // ahead of a stuck one and never counted: the core's HandOverStopTest.)
  scan::ReadAheadPlan plan = scan::OsFileSystem().PlanReadAhead();
  plan.filesAhead = 0;
  HeldFileSystem fs(memory, plan);
  form = std::make_unique<TForm1>(scan::Path(L"C:\\app\\scan.exe"), std::vector<scan::Path::string_type>{}, fs);
  form->SetTaskbarButton(std::make_unique<ProgressHook>([&](std::uint64_t done, std::uint64_t) {
    if (c.fromTheStuckTurn && done == kStuckAt) fs.Hold(c.held, c.step);
  }));
  form->Show(SW_SHOWNORMAL);
  Pump();
  const std::vector<std::wstring> kept = {L"C:\\app\\kept.exe"};
  form->ListBox2.SetItems(c.work == Work::Listing ? kept : files);
  if (!c.fromTheStuckTurn) fs.Hold(c.held, c.step);

  MessageWatch painted(form->Label4.Handle(), [](UINT msg, WPARAM) { return msg == WM_PAINT; });
  MessageWatch ended(form->SButton2.Handle(),
                     [](UINT msg, WPARAM wp) { return (msg == WM_ENABLE && wp) || msg == WM_DESTROY; });
  Seen seen;
  std::thread user([&] { seen = Play(fs, painted, ended); });
  if (c.work == Work::Listing) {
    form->ListFiles({kShare});
  } else {
    Click(form->SButton2);
  }
  user.join();

  ASSERT_TRUE(seen.held) << "the call was never made";
  EXPECT_TRUE(seen.answered && seen.answeredWhileHeld);
  EXPECT_LE(seen.answer, seen.idleAnswer + kBound);
  EXPECT_TRUE(seen.painted && seen.paintedWhileHeld);
  EXPECT_TRUE(seen.ended && seen.endedWhileHeld);
  EXPECT_LE(seen.end, seen.idleEnd + kBound);
  std::cout << "answered in " << seen.answer.count() << " ms (an idle thread " << seen.idleAnswer.count()
            << " ms), ended in " << seen.end.count() << " ms (" << seen.idleEnd.count() << " ms)\n";

  EXPECT_EQ(form->Handle() == nullptr, c.act == Act::Close);
  if (c.act == Act::Esc) {
    EXPECT_EQ(form->Label2.Text(), c.label2);
  }
  std::vector<std::wstring> unchecked;
  if (!c.unchecked.empty() || c.act == Act::Esc) {
    const bool shown = c.act == Act::Close || form->TabSheet2.TabVisible();
    for (int row = 1; shown && row < form->SGrid2.RowCount(); ++row) {
      unchecked.push_back(form->SGrid2.Cell(0, row) + L" " + form->SGrid2.Cell(2, row));
    }
  }
  EXPECT_EQ(unchecked, c.unchecked);
  int rows = 0;
  while (rows + 1 < form->SGrid1.RowCount() && !form->SGrid1.Cell(0, rows + 1).empty()) ++rows;
  EXPECT_EQ(rows, c.rows);
  if (c.work == Work::Listing) {
    EXPECT_EQ(form->ListBox2.Items(), kept);
  }
  const std::wstring message = dialogs.Seen().empty() ? L"" : dialogs.Seen().back().text;
  EXPECT_EQ(message, c.message);

  // Once the call returns, its thread closes what it opened and ends.
  fs.ReleaseAll();
  scan::WaitUntilThreadsLetGoHaveEnded();
  EXPECT_EQ(memory.OpenCount(), 0);
  EXPECT_EQ(fs.UnderWay(), 0);
}

const std::wstring kStopped = L"Остановлено: проверено 3 из 10";

INSTANTIATE_TEST_SUITE_P(
    Calls, StuckFileTest,
    ::testing::Values(
        Stuck{"a_read_then_Esc", Work::Scan, FileAt(kStuckAt), Step::Read, Act::Esc, false, kStopped,
              {L"f3.exe " + kNoAnswer}, 3, L""},
        Stuck{"an_open_then_Esc", Work::Scan, FileAt(kStuckAt), Step::Open, Act::Esc, false, kStopped,
              {L"f3.exe " + kNoAnswer}, 3, L""},
        Stuck{"a_read_then_a_close", Work::Scan, FileAt(kStuckAt), Step::Read, Act::Close, false, L"",
              {L"f3.exe " + kNoAnswer}, 3, L""},
        // The base did not answer at the file's turn: the file is not reached.
        Stuck{"the_base_at_a_turn_then_Esc", Work::Scan, kBase, Step::Open, Act::Esc, true, kStopped, {}, 3, L""},
        // The base did not answer at Начать: no file is reached.
        Stuck{"the_base_at_the_start_then_Esc", Work::Start, kBase, Step::Open, Act::Esc, false,
              L"Остановлено: проверено 0 из 10", {}, 0, L""},
        Stuck{"a_listing_then_Esc", Work::Listing, kShare, Step::List, Act::Esc, false,
              L"Составление списка остановлено", {}, 0, L""},
        Stuck{"a_listing_then_a_close", Work::Listing, kShare, Step::List, Act::Close, false, L"", {}, 0, L""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace testing_ui
