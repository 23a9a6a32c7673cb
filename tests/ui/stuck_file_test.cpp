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

#include <thread>

#include "held_file_system.h"
#include "memory_file_system.h"
#include "stuck_user.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

using scan::testing::HeldFileSystem;
using Step = HeldFileSystem::Step;
using Act = StuckUser::Act;

// Only a hang comes near it.
constexpr std::chrono::milliseconds kGuard{20000};
constexpr int kFiles = 10;
constexpr int kStuckAt = 3;  // the turn that waits
const std::wstring kShare = L"C:\\share";
const std::wstring kBase = L"C:\\app\\base.vidb";

std::wstring FileAt(int i) { return kShare + L"\\f" + std::to_wstring(i) + L".exe"; }

enum class Work { Scan, Start, Listing };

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
};

void PrintTo(const Stuck& s, std::ostream* os) { *os << s.name; }

const std::wstring kNoAnswer = L"файл не ответил: проверка остановлена";

class StuckFileTest : public WindowTest, public ::testing::WithParamInterface<Stuck> {};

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

  StuckUser user(*form);
  StuckUser::Seen seen;
  std::thread userThread([&] {
    seen = user.Play(
        c.act, [&] { return fs.WaitUntilHeld(1, kGuard); }, [&] { return fs.HeldNow() == 1; });
    // A window that waits in the call itself would never end its work: the
    // call is let go, so that it fails the test instead of hanging it.
    if (!seen.ended) fs.ReleaseAll();
  });
  if (c.work == Work::Listing) {
    form->ListFiles({kShare});
  } else {
    Click(form->SButton2);
  }
  userThread.join();
  StuckUser::ExpectAnsweredAndEnded(seen);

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
  EXPECT_TRUE(dialogs.Seen().empty());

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
              {L"f3.exe " + kNoAnswer}, 3},
        Stuck{"an_open_then_Esc", Work::Scan, FileAt(kStuckAt), Step::Open, Act::Esc, false, kStopped,
              {L"f3.exe " + kNoAnswer}, 3},
        Stuck{"a_read_then_a_close", Work::Scan, FileAt(kStuckAt), Step::Read, Act::Close, false, L"",
              {L"f3.exe " + kNoAnswer}, 3},
        // The base did not answer at the file's turn: the file is not reached.
        Stuck{"the_base_at_a_turn_then_Esc", Work::Scan, kBase, Step::Open, Act::Esc, true, kStopped, {}, 3},
        // The base did not answer at Начать: no file is reached.
        Stuck{"the_base_at_the_start_then_Esc", Work::Start, kBase, Step::Open, Act::Esc, false,
              L"Остановлено: проверено 0 из 10", {}, 0},
        Stuck{"a_listing_then_Esc", Work::Listing, kShare, Step::List, Act::Esc, false,
              L"Составление списка остановлено", {}, 0},
        Stuck{"a_listing_then_a_close", Work::Listing, kShare, Step::List, Act::Close, false, L"", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace testing_ui
