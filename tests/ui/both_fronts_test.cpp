// Every way a scan ends, run through both programs on the same list: the
// window, driven as a user drives it, and scancli, as a script runs it. Both
// render the core's one account of the scan, so for each ending they give
// the same numbers (files given, checked, unchecked, not reached, findings)
// and the same kind of ending; and the window's status bar, Label2 and
// unchecked page say what that ending was, so that a scan that compared
// nothing, or not everything, never looks complete.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/native_text.h"
#include "cli/scan_cli.h"
#include "held_file.h"
#include "memory_file_system.h"
#include "scan/threads.h"
#include "scripted_file_system.h"
#include "ui/vcl/text.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

using scan::testing::MemoryFileSystem;
using scan::testing::ScriptedFileSystem;

constexpr std::size_t kFullSize = 10020;  // all four probes fit

// The numbers one program told of one scan.
struct Counts {
  std::uint64_t records = 0, given = 0, checked = 0, unchecked = 0, notReached = 0, findings = 0;

  std::string Numbers() const {
    return "records " + std::to_string(records) + ", given " + std::to_string(given) + ", checked " + std::to_string(checked) +
           ", unchecked " + std::to_string(unchecked) + ", not reached " +
           std::to_string(notReached) + ", findings " + std::to_string(findings);
  }
};

// What one program told of one scan.
struct Told : Counts {
  std::string message;  // UTF-8: what a message box, or scancli's message, said
};

// What is done to the world at the turn of the list's n-th file, before
// the base is opened for it.
enum class Act { None, Stop, RemoveBase, ShrinkBase };

struct EndingCase {
  const char* name;
  bool inMemory;                      // a world of the in-memory file system
  std::vector<std::wstring> named;    // relative to the program's folder
  // Makes the world the case's, before each program's run (`forWindow`
  // tells which); the base then holds three records.
  std::function<void(class BothFrontsTest&, bool forWindow)> arrange;
  Act act = Act::None;
  int actAtTurn = 0;
  Counts expected;
  std::string message;   // what both say, with "{base}" for the base's path
  std::string outcome;   // scancli's JSON "outcome"
  std::string label;     // what the window's Label2 says after it
};

void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

// "1 200" to 1200.
std::uint64_t NumberIn(const std::wstring& text) {
  std::uint64_t n = 0;
  for (wchar_t ch : text) {
    if (ch >= L'0' && ch <= L'9') n = n * 10 + std::uint64_t(ch - L'0');
  }
  return n;
}

// The number after `"key":` in a JSON line.
std::uint64_t JsonNumber(const std::string& line, const std::string& key) {
  const std::size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return ~std::uint64_t(0);
  return std::stoull(line.substr(at + key.size() + 3));
}

// The string after `"key":"` in a JSON line.
std::string JsonString(const std::string& line, const std::string& key) {
  const std::string start = "\"" + key + "\":\"";
  const std::size_t at = line.find(start);
  if (at == std::string::npos) return {};
  // The value up to its closing quote, with \" and \\ read back; scancli
  // escapes nothing else in the texts these cases show.
  std::string value;
  for (std::size_t i = at + start.size(); i < line.size() && line[i] != '"'; ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) ++i;
    value += line[i];
  }
  return value;
}

// The number on scancli's summary line that starts "scancli: <key>: ".
std::uint64_t SummaryNumber(const std::string& err, const std::string& key) {
  const std::string start = "scancli: " + key + ": ";
  const std::size_t at = err.find("\n" + start);
  if (at == std::string::npos) return ~std::uint64_t(0);
  const std::size_t from = at + 1 + start.size();
  return NumberIn(vcl::Widen(err.substr(from, err.find('\n', from) - from)));
}

// Records what the window's taskbar button was last told.
class TaskbarState final : public vcl::TaskbarButton {
 public:
  explicit TaskbarState(bool& failed) : failed_(failed) {}
  void ShowProgress(std::uint64_t, std::uint64_t) override {}
  void ShowError() override { failed_ = true; }
  void Clear() override { failed_ = false; }

 private:
  bool& failed_;
};

class BothFrontsTest : public WindowTest, public ::testing::WithParamInterface<EndingCase> {
 public:
  void WriteBaseOf(std::size_t records) {
    std::vector<int> numbers;
    for (std::size_t i = 1; i <= records; ++i) numbers.push_back(int(i));
    WriteBaseBytes(BaseOf(numbers));
  }
  void WriteBaseBytes(const std::vector<std::uint8_t>& bytes) {
    if (GetParam().inMemory) {
      memory.Write(Here(L"base.vidb"), bytes);
    } else {
      RemoveBaseFolder();
      WriteBase(bytes);
    }
  }
  void RemoveBase() {
    if (GetParam().inMemory) {
      memory.Remove(Here(L"base.vidb"));
    } else {
      folder.Remove(L"base.vidb");
    }
  }
  // A folder named as the base, in its place.
  void BaseAsAFolder() {
    RemoveBase();
    ASSERT_TRUE(CreateDirectoryW(Here(L"base.vidb").c_str(), nullptr));
  }
  void RemoveBaseFolder() { RemoveDirectoryW(Here(L"base.vidb").c_str()); }
  void WriteFile(const std::wstring& name, const std::vector<std::uint8_t>& bytes) {
    if (GetParam().inMemory) {
      memory.Write(Here(name), bytes);
    } else {
      folder.Write(name, bytes);
    }
  }
  // The program's folder, and a name in it.
  std::wstring Here(const std::wstring& name = L"") const {
    return GetParam().inMemory ? L"C:\\app\\" + name : folder.File(name);
  }
  scan::FileSystem& World() { return GetParam().inMemory ? memory : scan::OsFileSystem(); }

  MemoryFileSystem memory;
  // A file another program holds without sharing while both programs run.
  std::optional<HeldByAnotherProcess> holder;
  // Runs once the window has started, before Начать: what a user does in
  // between.
  std::function<void()> beforeStart = [] {};

 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteFile(L"hit.exe", FileWith(kFullSize, {{135, 1}}));
    WriteFile(L"two.exe", FileWith(kFullSize, {{135, 2}}));
    WriteFile(L"late.exe", FileWith(kFullSize, {{135, 5}}));
    WriteFile(L"clean.exe", FileWith(kFullSize, {}));
    WriteFile(L"small.exe", FileWith(60, {}));
    WriteFile(L"tree\\a.exe", FileWith(kFullSize, {{2000, 2}}));
    WriteFile(L"tree\\b.dll", FileWith(kFullSize, {}));
    WriteFile(L"tree\\locked\\c.exe", FileWith(kFullSize, {{135, 3}}));
  }
  void TearDown() override {
    holder.reset();
    form.reset();
    RemoveBaseFolder();
    WindowTest::TearDown();
  }

  void Arrange(bool forWindow) {
    holder.reset();
    WriteBaseOf(3);
    GetParam().arrange(*this, forWindow);
  }

  std::vector<std::wstring> Named() const {
    std::vector<std::wstring> paths;
    for (const std::wstring& name : GetParam().named) paths.push_back(Here(name));
    return paths;
  }

  // Carries out the case's act in the world, at the `opening`-th opening
  // of the base, which is the act's file turn after `measures` openings
  // that measured the base; the way `stop` stops the program at hand.
  std::function<void(int)> Acting(int measures, const std::function<void()>& stop) {
    return [this, measures, stop](int opening) {
      const EndingCase& c = GetParam();
      if (opening != c.actAtTurn + measures) return;
      switch (c.act) {
        case Act::None: break;
        case Act::Stop: stop(); break;
        case Act::RemoveBase: RemoveBase(); break;
        case Act::ShrinkBase: WriteBaseOf(1); break;
      }
    };
  }

  // The window, started in the program's folder, handed the named paths
  // (as a drop or "Send to" hands them over), and Начать pressed.
  Told RunWindow() {
    ScriptedFileSystem scripted(World(), Here(L"base.vidb"));
    // Esc, pressed as the base is opened for the turn. Where that is on the
    // window's thread, the key is handled there and then, as when the
    // window's pump comes due; where the system's file layer opens it on
    // another thread while the window waits, the open goes on once the
    // window has taken the key.
    const DWORD windowThread = GetCurrentThreadId();
    scan::Alarm escAlarm;
    const HANDLE escTaken = escAlarm.SystemHandle();
    const TakenWatch taken(WM_KEYDOWN, [&escAlarm] { escAlarm.Ring(); }, VK_ESCAPE);
    // The base is measured at start-up and again at Начать.
    scripted.beforeBaseOpen = Acting(2, [this, windowThread, escTaken] {
      PostMessageW(form->ListBox2.Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
      if (GetCurrentThreadId() == windowThread) {
        Pump();
      } else {
        WaitForSingleObject(escTaken, INFINITE);  // ctest's timeout guards a hang
      }
    });
    form = std::make_unique<TForm1>(scan::Path(Here(L"scan.exe")), std::vector<scan::Path::string_type>{},
                                    scripted);
    form->SetTaskbarButton(std::make_unique<TaskbarState>(windowFailed));
    form->Show(SW_SHOWNORMAL);
    Pump();
    form->ListFiles(Named());
    beforeStart();
    const std::size_t boxesBefore = dialogs.Seen().size();
    Click(form->SButton2);
    Pump();

    Told told;
    told.records = NumberIn(form->SBar1.PanelText(0));
    told.given = NumberIn(form->SBar1.PanelText(2));
    told.findings = NumberIn(form->SBar1.PanelText(1));
    // The unchecked page's rows count only if its tab is shown.
    std::uint64_t uncheckedFiles = 0;
    if (UncheckedTabShown()) {
      told.unchecked = std::uint64_t(form->SGrid2.RowCount() - 1);
      for (int row = 1; row < form->SGrid2.RowCount(); ++row) {
        if (form->SGrid2.Cell(2, row).rfind(L"папка не прочитана", 0) != 0) ++uncheckedFiles;
      }
    }
    windowLabel = form->Label2.Text();
    const std::wstring out = windowLabel.substr(0, windowLabel.find(L':'));
    if (out == L"Остановлено" || out == L"Прервано") {
      told.checked = NumberIn(windowLabel.substr(0, windowLabel.find(L" из ")));
      told.notReached = told.given - told.checked - uncheckedFiles;
    } else {
      told.checked = told.given - uncheckedFiles;
    }
    if (dialogs.Seen().size() > boxesBefore) told.message = scancli::ToUtf8(dialogs.Seen().back().text);
    CloseHandle(escTaken);
    return told;
  }

  bool UncheckedTabShown() const {
    const std::vector<std::wstring> tabs = TabTexts(form->PageControl1);
    return std::any_of(tabs.begin(), tabs.end(),
                       [](const std::wstring& tab) { return tab.rfind(L"Не проверено (", 0) == 0; });
  }

  struct CliRun {
    std::string out, err;
  };
  // scancli in the program's folder, with the base beside it, as a script
  // runs it: -r and the named paths; Ctrl+C comes as the window's Esc does.
  CliRun RunScanCli(bool json) {
    ScriptedFileSystem scripted(World(), Here(L"base.vidb"));
    // Set on the thread that opens the base, read on the scan's.
    std::atomic<bool> interrupted{false};
    scripted.beforeBaseOpen = Acting(1, [&] { interrupted = true; });
    scancli::CliEnvironment env;
    env.executable = Here(L"scancli.exe");
    env.fileSystem = &scripted;
    env.interrupted = [&] { return interrupted.load(); };
    std::vector<scancli::NativeString> args = {L"-r"};
    if (json) args.insert(args.begin(), L"--json");
    for (const std::wstring& path : Named()) args.push_back(path);
    std::ostringstream out, err;
    scancli::RunScanCli(args, out, err, env);
    return {out.str(), err.str()};
  }

  // What scancli's JSON summary told.
  Told ToldInJson(const std::string& out) {
    const std::string summary = out.substr(out.rfind('{'));
    Told told;
    told.records = JsonNumber(summary, "records");
    told.given = JsonNumber(summary, "given");
    told.checked = JsonNumber(summary, "checked");
    told.unchecked = JsonNumber(summary, "unchecked");
    told.notReached = JsonNumber(summary, "unreached");
    told.findings = JsonNumber(summary, "findings");
    cliOutcome = JsonString(summary, "outcome");
    told.message = JsonString(summary, "message");
    if (cliOutcome == "stopped" && told.message == "проверка прервана") told.message.clear();
    return told;
  }

  bool windowFailed = false;  // the taskbar button shows an error
  std::wstring windowLabel;
  std::string cliOutcome;
};

TEST_P(BothFrontsTest, TellTheSameAccountOfTheScan) {
  const EndingCase& c = GetParam();
  Arrange(/*forWindow=*/true);
  const Told window = RunWindow();
  form.reset();
  Pump();
  Arrange(/*forWindow=*/false);
  const Told cli = ToldInJson(RunScanCli(/*json=*/true).out);
  Arrange(/*forWindow=*/false);
  const std::string summary = RunScanCli(/*json=*/false).err;
  holder.reset();

  EXPECT_EQ(window.Numbers(), c.expected.Numbers());
  EXPECT_EQ(cli.Numbers(), c.expected.Numbers());
  // The ending has one name, and the window shows it as a failure exactly
  // when the base ended the scan or kept it from running.
  EXPECT_EQ(cliOutcome, c.outcome);
  const bool baseEndedIt = c.outcome.rfind("base-", 0) == 0 || c.outcome == "no-records";
  EXPECT_EQ(windowFailed, baseEndedIt);
  EXPECT_EQ(scancli::ToUtf8(windowLabel), c.label);
  // "Файлов" and "Проверено" are the same numbers in scancli's summary as in
  // the window's status bar and Label2.
  EXPECT_EQ(SummaryNumber(summary, "Файлов"), window.given) << summary;
  EXPECT_EQ(SummaryNumber(summary, "Проверено"), window.checked) << summary;
  // The same words in both: the window's exactly, scancli's the same.
  std::string expected = c.message;
  const std::size_t at = expected.find("{base}");
  if (at != std::string::npos) expected.replace(at, 6, scancli::ToUtf8(Here(L"base.vidb")));
  EXPECT_EQ(window.message, expected);
  EXPECT_EQ(cli.message, expected);
}

const std::vector<std::wstring> kThree = {L"hit.exe", L"clean.exe", L"small.exe"};

// Arrangements.
void Nothing(BothFrontsTest&, bool) {}
auto NoRecordsOf(std::size_t bytes) {
  return [bytes](BothFrontsTest& t, bool) { t.WriteBaseBytes(std::vector<std::uint8_t>(bytes, 0x5A)); };
}
// The window starts with the base of three records; before Начать an update
// puts one of `records` records in its place, which scancli finds at its start.
auto ReplacedBeforeStart(std::size_t records) {
  return [records](BothFrontsTest& t, bool forWindow) {
    if (!forWindow) {
      t.WriteBaseOf(records);
      return;
    }
    t.beforeStart = [&t, records] { t.WriteBaseOf(records); };
  };
}

const std::string kNotFound = "Файл {base} не найден.";
std::string Unopened(const std::string& reason) {
  return "Файл {base} не удалось открыть: " + reason + ".";
}
std::string NoRecords(std::size_t bytes) {
  return "В базе {base} нет ни одной записи (" + std::to_string(bytes) +
         " байт, а запись занимает 20): проверять не с чем.";
}
const std::string kOneUncheckedFile = "Не проверено файлов: 1 — см. вкладку «Не проверено»";

std::vector<EndingCase> Cases() {
  return {
        EndingCase{"Completed", false, kThree, Nothing, Act::None, 0, {3, 3, 3, 0, 0, 1}, "",
                   "completed", ""},
        // At the second file's turn: it was not checked, nor the third.
        EndingCase{"StoppedByEscOrCtrlC", false, kThree, Nothing, Act::Stop, 2,
                   {3, 3, 1, 0, 2, 1}, "", "stopped", "Остановлено: проверено 1 из 3"},
        EndingCase{"BaseRemovedMidScan", false, kThree, Nothing, Act::RemoveBase, 2,
                   {3, 3, 1, 0, 2, 1}, kNotFound, "base-missing", "Прервано: проверено 1 из 3"},
        EndingCase{"BaseCutShortMidScan", false, kThree, Nothing, Act::ShrinkBase, 2,
                   {3, 3, 1, 0, 2, 1}, "Read beyond end of file.", "base-failed",
                   "Прервано: проверено 1 из 3"},
        EndingCase{"AReadFailure", true, kThree,
                   [](BothFrontsTest& t, bool) {
                     t.memory.FailReads(t.Here(L"clean.exe"), {scan::kIoDeviceError}, 2000);
                   },
                   Act::None, 0, {3, 3, 2, 1, 0, 1}, "", "completed", kOneUncheckedFile},
        EndingCase{"ABaseOfNoBytes", false, kThree, NoRecordsOf(0), Act::None, 0,
                   {0, 3, 0, 0, 3, 0}, NoRecords(0), "no-records", "Прервано: проверено 0 из 3"},
        EndingCase{"ABaseOfTenBytes", false, kThree, NoRecordsOf(10), Act::None, 0,
                   {0, 3, 0, 0, 3, 0}, NoRecords(10), "no-records", "Прервано: проверено 0 из 3"},
        EndingCase{"ABaseOfNineteenBytes", false, kThree, NoRecordsOf(19), Act::None, 0,
                   {0, 3, 0, 0, 3, 0}, NoRecords(19), "no-records", "Прервано: проверено 0 из 3"},
        // The window starts without it (and says so); it is put in place
        // before Начать, which measures it again and uses it.
        EndingCase{"ABaseMissingAtStartAndPutInPlaceBeforeStart", false, kThree,
                   [](BothFrontsTest& t, bool forWindow) {
                     if (!forWindow) return;  // scancli's run: the base is in place
                     t.RemoveBase();
                     t.beforeStart = [&t] { t.WriteBaseOf(3); };
                   },
                   Act::None, 0, {3, 3, 3, 0, 0, 1}, "", "completed", ""},
        // An update between start-up and Начать: every record of the new
        // base is compared, the fifth among them, and the status bar says
        // how many there are.
        EndingCase{"ABaseReplacedByALongerOneBeforeStart", false,
                   {L"hit.exe", L"late.exe", L"small.exe"}, ReplacedBeforeStart(5), Act::None, 0,
                   {5, 3, 3, 0, 0, 2}, "", "completed", ""},
        // ... and one with fewer records: the scan compares with those, and
        // no read runs past the new base's end.
        EndingCase{"ABaseReplacedByAShorterOneBeforeStart", false,
                   {L"hit.exe", L"two.exe", L"small.exe"}, ReplacedBeforeStart(1), Act::None, 0,
                   {1, 3, 3, 0, 0, 1}, "", "completed", ""},
        // A base that is there but cannot be opened is not called missing.
        EndingCase{"ABaseHeldWithoutSharing", false, kThree,
                   [](BothFrontsTest& t, bool) {
                     t.holder.emplace(t.Here(L"base.vidb"));
                     ASSERT_TRUE(t.holder->held());
                   },
                   Act::None, 0, {0, 3, 0, 0, 3, 0}, Unopened("файл занят другой программой"),
                   "base-unreadable", "Прервано: проверено 0 из 3"},
        EndingCase{"ABaseWithoutAccess", true, kThree,
                   [](BothFrontsTest& t, bool) {
                     t.memory.FailOpen(t.Here(L"base.vidb"), {scan::kAccessDenied});
                   },
                   Act::None, 0, {0, 3, 0, 0, 3, 0}, Unopened("нет доступа"), "base-unreadable",
                   "Прервано: проверено 0 из 3"},
        EndingCase{"AFolderNamedLikeTheBase", false, kThree,
                   [](BothFrontsTest& t, bool) { t.BaseAsAFolder(); }, Act::None, 0,
                   {0, 3, 0, 0, 3, 0}, Unopened("не обычный файл (папка, устройство или канал)"),
                   "base-unreadable", "Прервано: проверено 0 из 3"},
        EndingCase{"AFileHeldWithoutSharing", false, kThree,
                   [](BothFrontsTest& t, bool) {
                     t.holder.emplace(t.Here(L"clean.exe"));
                     ASSERT_TRUE(t.holder->held());
                   },
                   Act::None, 0, {3, 3, 2, 1, 0, 1}, "", "completed", kOneUncheckedFile},
        EndingCase{"AMissingFile", false, {L"hit.exe", L"gone.exe", L"small.exe"}, Nothing, Act::None, 0,
                   {3, 3, 2, 1, 0, 1}, "", "completed", kOneUncheckedFile},
        EndingCase{"AnUnreadableFolder", true, {L"hit.exe", L"tree"},
                   [](BothFrontsTest& t, bool) {
                     t.memory.FailListing(t.Here(L"tree\\locked"), {scan::kAccessDenied});
                   },
                   Act::None, 0, {3, 3, 3, 1, 0, 2}, "", "completed",
                   "Не проверено папок: 1 — см. вкладку «Не проверено»"},
        // A listing that could read none of the folders named lists no file,
        // so no scan runs: the window says at once that folders could not be
        // read, and shows them on the unchecked page.
        EndingCase{"AListingOfOnlyUnreadableFolders", true, {L"tree\\locked"},
                   [](BothFrontsTest& t, bool) {
                     t.memory.FailListing(t.Here(L"tree\\locked"), {scan::kAccessDenied});
                   },
                   Act::None, 0, {3, 0, 0, 1, 0, 0}, "", "completed",
                   "Не прочитано папок: 1 — см. вкладку «Не проверено»"}};
}

INSTANTIATE_TEST_SUITE_P(Endings, BothFrontsTest, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace testing_ui
