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
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/native_text.h"
#include "cli/scan_cli.h"
#include "held_file.h"
#include "memory_file_system.h"
#include "scripted_file_system.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

using scan::testing::MemoryFileSystem;
using scan::testing::ScriptedFileSystem;

constexpr std::size_t kFullSize = 10020;  // all four probes fit

// What one program told of one scan.
struct Told {
  enum class Ending { Completed, Stopped, EndedByBase };
  std::uint64_t records = 0, given = 0, checked = 0, unchecked = 0, notReached = 0, findings = 0;
  Ending ending = Ending::Completed;
  std::string message;  // UTF-8: what a message box, or scancli's message, said

  std::string Numbers() const {
    return "records " + std::to_string(records) + ", given " + std::to_string(given) + ", checked " + std::to_string(checked) +
           ", unchecked " + std::to_string(unchecked) + ", not reached " +
           std::to_string(notReached) + ", findings " + std::to_string(findings) + ", ending " +
           std::to_string(int(ending));
  }
};

// What is done to the world at the base's n-th opening, that is, at the
// turn of the list's (n - 1)-th file (the first opening measures the base).
enum class Act { None, Stop, RemoveBase, ShrinkBase };

struct EndingCase {
  const char* name;
  bool inMemory;                      // a world of the in-memory file system
  std::vector<std::wstring> named;    // relative to the program's folder
  // Makes the world the case's, before each program's run (`forWindow`
  // tells which); the base then holds three records.
  std::function<void(class BothFrontsTest&, bool forWindow)> arrange;
  Act act = Act::None;
  int actAtBaseOpening = 0;
  Told expected;  // its message with "{base}" for the base's path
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
    WriteFile(L"clean.exe", FileWith(kFullSize, {}));
    WriteFile(L"small.exe", FileWith(60, {}));
    WriteFile(L"tree\\a.exe", FileWith(kFullSize, {{2000, 2}}));
    WriteFile(L"tree\\b.dll", FileWith(kFullSize, {}));
    WriteFile(L"tree\\locked\\c.exe", FileWith(kFullSize, {{135, 3}}));
  }

  void Arrange(bool forWindow) {
    WriteBaseOf(3);
    GetParam().arrange(*this, forWindow);
  }

  std::vector<std::wstring> Named() const {
    std::vector<std::wstring> paths;
    for (const std::wstring& name : GetParam().named) paths.push_back(Here(name));
    return paths;
  }

  // Carries out the case's act in the world, the way `stop` stops the
  // program at hand.
  std::function<void(int)> Acting(const std::function<void()>& stop) {
    return [this, stop](int opening) {
      const EndingCase& c = GetParam();
      if (opening != c.actAtBaseOpening) return;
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
    scripted.beforeBaseOpen = Acting([this] {
      // Esc, handled there and then, as when the window's pump comes due.
      PostKey(form->ListBox2.Handle(), VK_ESCAPE);
      Pump();
    });
    form = std::make_unique<TForm1>(scan::Path(Here(L"scan.exe")), std::vector<scan::Path::string_type>{},
                                    scripted);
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
    const std::wstring label = form->Label2.Text();
    const std::wstring out = label.substr(0, label.find(L':'));
    if (out == L"Остановлено" || out == L"Прервано") {
      told.ending = out == L"Остановлено" ? Told::Ending::Stopped : Told::Ending::EndedByBase;
      told.checked = NumberIn(label.substr(0, label.find(L" из ")));
      told.notReached = told.given - told.checked - uncheckedFiles;
    } else {
      told.checked = told.given - uncheckedFiles;
    }
    if (dialogs.Seen().size() > boxesBefore) told.message = scancli::ToUtf8(dialogs.Seen().back().text);
    return told;
  }

  bool UncheckedTabShown() const {
    const std::vector<std::wstring> tabs = TabTexts(form->PageControl1);
    return std::any_of(tabs.begin(), tabs.end(),
                       [](const std::wstring& tab) { return tab.rfind(L"Не проверено (", 0) == 0; });
  }

  // scancli in the program's folder, with the base beside it, as a script
  // runs it: -r and the named paths, JSON out; Ctrl+C comes as the window's
  // Esc does.
  Told RunScanCli() {
    ScriptedFileSystem scripted(World(), Here(L"base.vidb"));
    bool interrupted = false;
    scripted.beforeBaseOpen = Acting([&] { interrupted = true; });
    scancli::CliEnvironment env;
    env.executable = Here(L"scancli.exe");
    env.fileSystem = &scripted;
    env.interrupted = [&] { return interrupted; };
    std::vector<scancli::NativeString> args = {L"--json", L"-r"};
    for (const std::wstring& path : Named()) args.push_back(path);
    std::ostringstream out, err;
    scancli::RunScanCli(args, out, err, env);

    const std::string text = out.str();
    const std::string summary = text.substr(text.rfind('{'));
    Told told;
    told.records = JsonNumber(summary, "records");
    told.given = JsonNumber(summary, "given");
    told.checked = JsonNumber(summary, "checked");
    told.unchecked = JsonNumber(summary, "unchecked");
    told.notReached = JsonNumber(summary, "unreached");
    told.findings = JsonNumber(summary, "findings");
    const std::string outcome = JsonString(summary, "outcome");
    told.message = JsonString(summary, "message");
    if (outcome == "stopped" && told.message == "проверка прервана") {
      told.ending = Told::Ending::Stopped;
      told.message.clear();
    } else if (outcome != "completed") {
      told.ending = Told::Ending::EndedByBase;
    }
    return told;
  }
};

TEST_P(BothFrontsTest, TellTheSameAccountOfTheScan) {
  const EndingCase& c = GetParam();
  Arrange(/*forWindow=*/true);
  const Told window = RunWindow();
  form.reset();
  Pump();
  Arrange(/*forWindow=*/false);
  const Told cli = RunScanCli();
  holder.reset();

  EXPECT_EQ(window.Numbers(), c.expected.Numbers());
  EXPECT_EQ(cli.Numbers(), c.expected.Numbers());
  // The window's words exactly; scancli's are the same, followed by the
  // reason the system gave or which base shrank.
  std::string expected = c.expected.message;
  const std::size_t at = expected.find("{base}");
  if (at != std::string::npos) expected.replace(at, 6, scancli::ToUtf8(Here(L"base.vidb")));
  EXPECT_EQ(window.message, expected);
  EXPECT_EQ(cli.message.rfind(window.message, 0), 0u) << cli.message << " | " << window.message;
}

using Ending = Told::Ending;

const std::vector<std::wstring> kThree = {L"hit.exe", L"clean.exe", L"small.exe"};

// Arrangements.
void Nothing(BothFrontsTest&, bool) {}
auto NoRecordsOf(std::size_t bytes) {
  return [bytes](BothFrontsTest& t, bool) { t.WriteBaseBytes(std::vector<std::uint8_t>(bytes, 0x5A)); };
}

const std::string kNotFound = "Файл {base} не найден.";
std::string NoRecords(std::size_t bytes) {
  return "В базе {base} нет ни одной записи (" + std::to_string(bytes) +
         " байт, а запись занимает 20): проверять не с чем.";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, BothFrontsTest,
    ::testing::Values(
        EndingCase{"Completed", false, kThree, Nothing, Act::None, 0, {3, 3, 3, 0, 0, 1, Ending::Completed, ""}},
        // At the second file's turn: it was not checked, nor the third.
        EndingCase{"StoppedByEscOrCtrlC", false, kThree, Nothing, Act::Stop, 3,
                   {3, 3, 1, 0, 2, 1, Ending::Stopped, ""}},
        EndingCase{"BaseRemovedMidScan", false, kThree, Nothing, Act::RemoveBase, 3,
                   {3, 3, 1, 0, 2, 1, Ending::EndedByBase, kNotFound}},
        EndingCase{"BaseCutShortMidScan", false, kThree, Nothing, Act::ShrinkBase, 3,
                   {3, 3, 1, 0, 2, 1, Ending::EndedByBase, "Read beyond end of file."}},
        EndingCase{"AReadFailure", true, kThree,
                   [](BothFrontsTest& t, bool) {
                     t.memory.FailReads(t.Here(L"clean.exe"), {scan::kIoDeviceError}, 2000);
                   },
                   Act::None, 0, {3, 3, 2, 1, 0, 1, Ending::Completed, ""}},
        EndingCase{"ABaseOfNoBytes", false, kThree, NoRecordsOf(0), Act::None, 0,
                   {0, 3, 0, 0, 3, 0, Ending::EndedByBase, NoRecords(0)}},
        EndingCase{"ABaseOfTenBytes", false, kThree, NoRecordsOf(10), Act::None, 0,
                   {0, 3, 0, 0, 3, 0, Ending::EndedByBase, NoRecords(10)}},
        EndingCase{"ABaseOfNineteenBytes", false, kThree, NoRecordsOf(19), Act::None, 0,
                   {0, 3, 0, 0, 3, 0, Ending::EndedByBase, NoRecords(19)}},
        // The window starts without it (and says so); it is put in place
        // before Начать, which measures it again and uses it.
        EndingCase{"ABaseMissingAtStartAndPutInPlaceBeforeStart", false, kThree,
                   [](BothFrontsTest& t, bool forWindow) {
                     if (!forWindow) return;  // scancli's run: the base is in place
                     t.RemoveBase();
                     t.beforeStart = [&t] { t.WriteBaseOf(3); };
                   },
                   Act::None, 0, {3, 3, 3, 0, 0, 1, Ending::Completed, ""}},
        EndingCase{"AFileHeldWithoutSharing", false, kThree,
                   [](BothFrontsTest& t, bool) {
                     if (!t.holder) t.holder.emplace(t.Here(L"clean.exe"));
                     ASSERT_TRUE(t.holder->held());
                   },
                   Act::None, 0, {3, 3, 2, 1, 0, 1, Ending::Completed, ""}},
        EndingCase{"AMissingFile", false, {L"hit.exe", L"gone.exe", L"small.exe"}, Nothing, Act::None, 0,
                   {3, 3, 2, 1, 0, 1, Ending::Completed, ""}},
        EndingCase{"AnUnreadableFolder", true, {L"hit.exe", L"tree"},
                   [](BothFrontsTest& t, bool) {
                     t.memory.FailListing(t.Here(L"tree\\locked"), {scan::kAccessDenied});
                   },
                   Act::None, 0, {3, 3, 3, 1, 0, 2, Ending::Completed, ""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace testing_ui
