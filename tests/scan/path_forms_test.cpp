// The rules of Windows path forms (scan/path_forms.h): one table against a
// stand-in for the system's answers, which runs everywhere and tells which
// questions each reading asks; and on Windows (under Wine) one table
// against the system itself, over a folder holding names that the usual
// reading changes.

#include "scan/path_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include "exact_names.h"
#include "temp_folder.h"
#endif

namespace scan::winpath {
namespace {

// Answers from fixed tables, as a Windows 10 machine gives them with the
// current folder C:\cur (and D:\ on drive D:), and the questions asked.
class StandIn final : public PathQueries {
 public:
  Result<std::wstring> FullPath(const std::wstring& path) override {
    asked.push_back(L"full " + path);
    const auto it = kFull.find(path);
    if (it == kFull.end()) {
      ADD_FAILURE() << "the stand-in was asked to read a path it has no answer for";
      return IoError{kPathNotFound};
    }
    if (it->second.empty()) return IoError{123};  // ERROR_INVALID_NAME
    return it->second;
  }
  bool Exists(const std::wstring& verbatim) override {
    asked.push_back(L"exists " + verbatim);
    return kEntries.count(verbatim) > 0;
  }
  std::optional<std::wstring> StoredName(const std::wstring& verbatim) override {
    asked.push_back(L"stored " + verbatim);
    const auto it = kStored.find(verbatim);
    if (it == kStored.end()) return std::nullopt;
    return it->second;
  }

  std::vector<std::wstring> asked;

 private:
  inline static const std::map<std::wstring, std::wstring> kFull = {
      {L".", L"C:\\cur"},
      {L"\\", L"C:\\"},
      {L"C:", L"C:\\cur"},
      {L"D:", L"D:\\"},
      {L"a.exe", L"C:\\cur\\a.exe"},
      {L"D:foo", L"D:\\foo"},
      {L"dotdir.\\a.exe", L"C:\\cur\\dotdir\\a.exe"},
      {L"nodir.\\a.exe", L"C:\\cur\\nodir\\a.exe"},
      {L"..\\up.\\a.exe", L"C:\\up\\a.exe"},
      {L"\\\\server\\share\\a.", L"\\\\server\\share\\a"},
      {L"\\\\server\\share\\b.", L"\\\\server\\share\\b"},
      {L"C:\\x\\nul.exe", L"\\\\.\\nul"},
      {L"C:\\y\\nul.exe", L"\\\\.\\nul"},
      {L"NUL", L"\\\\.\\NUL"},
      {L"C:\\PROGRA~1\\SETUP~1.EXE", L"C:\\PROGRA~1\\SETUP~1.EXE"},
      {L"C:\\x\\a~b.exe", L"C:\\x\\a~b.exe"},
      {L"   ", L""},
  };
  inline static const std::set<std::wstring> kEntries = {
      L"\\\\?\\C:\\cur\\dotdir.\\a.exe",
      L"\\\\?\\UNC\\server\\share\\a.",
      L"\\\\?\\C:\\x\\nul.exe",
  };
  inline static const std::map<std::wstring, std::wstring> kStored = {
      {L"\\\\?\\C:\\PROGRA~1", L"Program Files"},
      {L"\\\\?\\C:\\Program Files\\SETUP~1.EXE", L"setup helper.exe"},
      {L"\\\\?\\C:\\x\\a~b.exe", L"a~b.exe"},
  };
};

struct StandInCase {
  const wchar_t* given;
  const wchar_t* read;  // nullptr: refused with `code`
  int code;
  bool respelt, lengthened;
  // Besides "full" questions: what else the reading asks, in order.
  std::vector<std::wstring> asks;
};

TEST(PathFormsTest, ReadsNamedPathsAsTheRulesSay) {
  const StandInCase cases[] = {
      // Nothing changes a name: one reading, no other question.
      {L"a.exe", L"\\\\?\\C:\\cur\\a.exe", 0, false, false, {}},
      {L"D:foo", L"\\\\?\\D:\\foo", 0, false, false, {}},
      // An entry spelt as written is that entry; if there is none, the
      // usual reading is taken, and says it changed the name.
      {L"dotdir.\\a.exe", L"\\\\?\\C:\\cur\\dotdir.\\a.exe", 0, false, false,
       {L"exists \\\\?\\C:\\cur\\dotdir.\\a.exe"}},
      {L"nodir./a.exe", L"\\\\?\\C:\\cur\\nodir\\a.exe", 0, true, false,
       {L"exists \\\\?\\C:\\cur\\nodir.\\a.exe"}},
      {L"..\\up.\\a.exe", L"\\\\?\\C:\\up\\a.exe", 0, true, false, {L"exists \\\\?\\C:\\up.\\a.exe"}},
      {L"\\\\server\\share\\a.", L"\\\\?\\UNC\\server\\share\\a.", 0, false, false,
       {L"exists \\\\?\\UNC\\server\\share\\a."}},
      {L"\\\\server\\share\\b.", L"\\\\?\\UNC\\server\\share\\b", 0, true, false,
       {L"exists \\\\?\\UNC\\server\\share\\b."}},
      // A reserved name that the usual reading takes for a device is the
      // file of that name where there is one; otherwise the device.
      {L"C:\\x\\nul.exe", L"\\\\?\\C:\\x\\nul.exe", 0, false, false, {L"exists \\\\?\\C:\\x\\nul.exe"}},
      {L"C:\\y\\nul.exe", nullptr, kDevicePath, false, false, {L"exists \\\\?\\C:\\y\\nul.exe"}},
      {L"NUL", nullptr, kDevicePath, false, false, {L"exists \\\\?\\C:\\cur\\NUL"}},
      // A path the system cannot read names no file, unless spelt so.
      {L"   ", nullptr, 123, false, false, {L"exists \\\\?\\C:\\cur\\   "}},
      // Short names made long, name by name; a "~" in a long name stays.
      {L"C:\\PROGRA~1\\SETUP~1.EXE", L"\\\\?\\C:\\Program Files\\setup helper.exe", 0, false, true,
       {L"stored \\\\?\\C:\\PROGRA~1", L"stored \\\\?\\C:\\Program Files\\SETUP~1.EXE"}},
      {L"C:\\x\\a~b.exe", L"\\\\?\\C:\\x\\a~b.exe", 0, false, false, {L"stored \\\\?\\C:\\x\\a~b.exe"}},
      // Verbatim and device paths are told by their form alone.
      {L"\\\\?\\C:\\x\\dir. \\nul.exe", L"\\\\?\\C:\\x\\dir. \\nul.exe", 0, false, false, {}},
      {L"\\\\?\\unc\\server\\share\\x", L"\\\\?\\unc\\server\\share\\x", 0, false, false, {}},
      {L"\\\\?\\Volume{6e0b0c3a-0000-0000-0000-100000000000}\\a.exe",
       L"\\\\?\\Volume{6e0b0c3a-0000-0000-0000-100000000000}\\a.exe", 0, false, false, {}},
      {L"\\\\?\\Volume{6e0b0c3a-0000-0000-0000-100000000000}\\",
       L"\\\\?\\Volume{6e0b0c3a-0000-0000-0000-100000000000}\\", 0, false, false, {}},
      // The volume itself, without the "\\" that names its root.
      {L"\\\\?\\Volume{6e0b0c3a-0000-0000-0000-100000000000}", nullptr, kDevicePath, false, false, {}},
      {L"//?/Volume{6e0b0c3a-0000-0000-0000-100000000000}", nullptr, kDevicePath, false, false, {}},
      // A pattern names no file, and nothing is asked about it: a search
      // would find another file in its place.
      {L"C:\\x\\x~*.exe", nullptr, kWildcardName, false, false, {}},
      {L"x~?.exe", nullptr, kWildcardName, false, false, {}},
      {L"\\\\?\\C:\\x\\x~?.exe", nullptr, kWildcardName, false, false, {}},
      {L"//?/C:/x/*", nullptr, kWildcardName, false, false, {}},
      {L"\\\\?\\pipe\\x", nullptr, kDevicePath, false, false, {}},
      {L"\\\\?\\NUL", nullptr, kDevicePath, false, false, {}},
      {L"\\\\?\\COM1", nullptr, kDevicePath, false, false, {}},
      {L"\\\\?\\C:", nullptr, kDevicePath, false, false, {}},
      {L"\\\\?\\GLOBALROOT\\Device\\Null", nullptr, kDevicePath, false, false, {}},
      {L"\\\\?\\UNC\\server", nullptr, kDevicePath, false, false, {}},
      {L"\\\\.\\pipe\\x", nullptr, kDevicePath, false, false, {}},
      {L"\\\\.\\C:", nullptr, kDevicePath, false, false, {}},
      {L"\\\\.\\PhysicalDrive0", nullptr, kDevicePath, false, false, {}},
      {L"", nullptr, kPathNotFound, false, false, {}},
  };
  for (const StandInCase& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::wstring(c.given)));
    StandIn system;

    const Result<NamedPath> read = ReadNamed(c.given, system);

    EXPECT_EQ(read.ok() ? read->verbatim : L"", c.read ? c.read : L"");
    EXPECT_EQ(read.ok() ? 0 : read.error().code, c.code);
    EXPECT_EQ(read.ok() && read->respelt, c.respelt);
    EXPECT_EQ(read.ok() && read->lengthened, c.lengthened);
    std::vector<std::wstring> asks;
    for (const std::wstring& q : system.asked) {
      if (q.rfind(L"full ", 0) != 0) asks.push_back(q);
    }
    EXPECT_EQ(asks, c.asks);
  }
}

// Opening reads a path as naming does, but leaves short names as they are.
TEST(PathFormsTest, ShortNamesAreMadeLongOnlyWhenAsked) {
  StandIn system;
  const Result<NamedPath> read = ReadNamed(L"C:\\PROGRA~1\\SETUP~1.EXE", system, /*makeLong=*/false);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->verbatim, L"\\\\?\\C:\\PROGRA~1\\SETUP~1.EXE");
  EXPECT_EQ(system.asked, std::vector<std::wstring>{L"full C:\\PROGRA~1\\SETUP~1.EXE"});
}

TEST(PathFormsTest, AVerbatimPathLongerThanWindowsHoldsNamesNothing) {
  StandIn system;
  const Result<NamedPath> read = ReadNamed(L"\\\\?\\C:\\" + std::wstring(kMaxPathUnits, L'a'), system);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().code, kNameTooLong);
}

#ifdef _WIN32
using scan::testing::TempFolder;

// `path` with every name long: a temporary folder may be named short.
std::wstring LongForm(const std::wstring& path) {
  std::wstring buffer(path.size() + MAX_PATH, L'\0');
  const DWORD n = ::GetLongPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return path;
  buffer.resize(n);
  return buffer;
}

// The short name the system gives `path`, or nothing where it keeps none.
std::optional<std::wstring> ShortNameOf(const std::wstring& path) {
  std::wstring buffer(path.size() + MAX_PATH, L'\0');
  const DWORD n = ::GetShortPathNameW(path.c_str(), buffer.data(), static_cast<DWORD>(buffer.size()));
  if (n == 0 || n >= buffer.size()) return std::nullopt;
  buffer.resize(n);
  if (buffer == path) return std::nullopt;
  return buffer;
}

struct SystemCase {
  const char* what;
  std::wstring given;
  std::wstring read;  // empty: refused with `code`
  int code;
  bool respelt;
  bool lengthened;
};

// The same rules against the system itself, over a folder that holds
// "dotdir." (made through the verbatim form) beside "dotdir", a file named
// "x.exe." and one named nul.exe, and a file whose name is not 8.3.
TEST(PathFormsSystemTest, ReadsNamedPathsAsTheSystemHasThem) {
  TempFolder folder("path-forms");
  for (const char* name : {"dotdir./a.exe", "dotdir/a.exe", "x.exe.", "nul.exe", "a long file name.exe"}) {
    scan::testing::WriteExactly(folder, name, scan::testing::Bytes(10, 'x'));
  }
  folder.MakeCurrent();
  const std::wstring d = LongForm(folder.path().wstring());
  const std::wstring v = L"\\\\?\\" + d;
  const std::wstring drive = d.substr(0, 2);  // "C:"
  const std::wstring within = d.substr(2);    // "\users\...\path-forms..."
  std::wstring slashed = d;
  std::replace(slashed.begin(), slashed.end(), L'\\', L'/');
  const std::wstring own = d.substr(d.rfind(L'\\') + 1);  // the folder's own name

  std::vector<SystemCase> cases = {
      {"relative", L"dotdir\\a.exe", v + L"\\dotdir\\a.exe", 0, false, false},
      {"relative with a drive", drive + L"dotdir\\a.exe", v + L"\\dotdir\\a.exe", 0, false, false},
      {"rooted", within + L"\\dotdir\\a.exe", v + L"\\dotdir\\a.exe", 0, false, false},
      {"..", L"dotdir\\..\\..\\" + own + L"\\x.exe.", v + L"\\x.exe.", 0, false, false},
      {"forward slashes", slashed + L"/dotdir/a.exe", v + L"\\dotdir\\a.exe", 0, false, false},
      {"a trailing dot, spelt so", d + L"\\dotdir.\\a.exe", v + L"\\dotdir.\\a.exe", 0, false, false},
      {"a trailing dot, relative", L"dotdir.\\a.exe", v + L"\\dotdir.\\a.exe", 0, false, false},
      {"a trailing dot, the folder", d + L"\\dotdir.", v + L"\\dotdir.", 0, false, false},
      {"a file's trailing dot", d + L"\\x.exe.", v + L"\\x.exe.", 0, false, false},
      {"trailing dots and spaces of no entry", d + L"\\a long file name.exe . ",
       v + L"\\a long file name.exe", 0, true, false},
      {"a trailing dot of no folder", d + L"\\nodir.\\a.exe", v + L"\\nodir\\a.exe", 0, true, false},
      {"a reserved name, spelt so", d + L"\\nul.exe", v + L"\\nul.exe", 0, false, false},
      {"verbatim", v + L"\\dotdir.\\a.exe", v + L"\\dotdir.\\a.exe", 0, false, false},
      {"\\\\.\\ and a drive path", L"\\\\.\\" + d + L"\\dotdir.\\a.exe", v + L"\\dotdir.\\a.exe", 0, false,
       false},
      {"\\\\.\\ and a volume", L"\\\\.\\" + drive, L"", kDevicePath, false, false},
      {"\\\\.\\ and a pipe", L"\\\\.\\pipe\\scan-test", L"", kDevicePath, false, false},
      {"\\\\?\\ and a pipe", L"\\\\?\\pipe\\scan-test", L"", kDevicePath, false, false},
      {"\\\\?\\NUL", L"\\\\?\\NUL", L"", kDevicePath, false, false},
      {"\\\\?\\COM1", L"\\\\?\\COM1", L"", kDevicePath, false, false},
      {"NUL", L"NUL", L"", kDevicePath, false, false},
      {"UNC", L"\\\\server\\share\\a.exe", L"\\\\?\\UNC\\server\\share\\a.exe", 0, false, false},
      {"a drive root", drive + L"\\", L"\\\\?\\" + drive + L"\\", 0, false, false},
      {"above a drive root", drive + L"\\..", L"\\\\?\\" + drive + L"\\", 0, false, false},
      {"an empty string", L"", L"", kPathNotFound, false, false},
      {"longer than 32,767 characters", d + L"\\" + std::wstring(40000, L'a'), L"", kNameTooLong, false,
       false},
  };
  if (const auto shortName = ShortNameOf(d + L"\\a long file name.exe")) {
    cases.push_back({"a short name", *shortName, v + L"\\a long file name.exe", 0, false, true});
    cases.push_back({"a short name, verbatim", L"\\\\?\\" + *shortName, v + L"\\a long file name.exe", 0,
                     false, true});
  } else {
    ADD_FAILURE() << "this system keeps no short names here; the stand-in's table has them";
  }

  for (const SystemCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Result<NamedPath> read = ReadNamed(c.given, SystemPathQueries());
    EXPECT_EQ(read.ok() ? read->verbatim : L"", c.read);
    EXPECT_EQ(read.ok() ? 0 : read.error().code, c.code);
    EXPECT_EQ(read.ok() && read->respelt, c.respelt);
    EXPECT_EQ(read.ok() && read->lengthened, c.lengthened);
  }
}

// The system's search takes a name for a pattern where it can: the name the
// folder keeps is told only for the entry named, never for one the pattern
// matched in its place.
TEST(PathFormsSystemTest, AStoredNameIsOnlyTheNamedEntrys) {
  TempFolder folder("path-forms");
  scan::testing::WriteExactly(folder, "x~a.exe", scan::testing::Bytes(10, 'x'));
  const std::wstring v = L"\\\\?\\" + LongForm(folder.path().wstring());

  EXPECT_EQ(SystemPathQueries().StoredName(v + L"\\x~a.exe"), std::optional<std::wstring>(L"x~a.exe"));
  EXPECT_EQ(SystemPathQueries().StoredName(v + L"\\X~A.EXE"), std::optional<std::wstring>(L"x~a.exe"));
  for (const wchar_t* pattern : {L"x~*.exe", L"x~?.exe", L"x~<.exe", L"x~a>exe"}) {
    EXPECT_EQ(SystemPathQueries().StoredName(v + L"\\" + pattern), std::nullopt) << Path(pattern).u8string();
  }
}

#endif

}  // namespace
}  // namespace scan::winpath
