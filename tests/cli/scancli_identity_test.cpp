// scancli as a user runs it (the built program, in a process of its own)
// over files that are told apart, or taken as one, by what they are and not
// by how their names are spelt (identity_cases.h); and over lists that name
// a device or hold a line of spaces, and a named path that the system reads
// as another. Under Wine on Windows, natively elsewhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/printable.h"
#include "cli/scan_cli.h"
#include "cli_fixtures.h"
#include "exact_names.h"
#include "identity_cases.h"
#include "scan/account_texts.h"
#include "scan_fixtures.h"
#include "scancli_child.h"

namespace scancli::testing {
namespace {

using scan::testing::BaseOf;
using scan::testing::Sig;

const std::string kFound = ": Worm.Win32.DipNet.f FOUND at 135";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether standard error holds the summary of a run that reached `files`
// files, found `found` and left `unchecked` unchecked.
void ExpectSummary(const ChildRun& run, std::size_t files, std::size_t found, int unchecked) {
  const std::vector<std::string> lines = Lines(run.err);
  const auto has = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("scancli: Файлов: " + std::to_string(files))) << run.err;
  EXPECT_TRUE(has("scancli: Найдено: " + std::to_string(found))) << run.err;
  EXPECT_TRUE(has("scancli: Не проверено: " + std::to_string(unchecked))) << run.err;
}

int StatusOf(std::size_t found, int unchecked) { return found > 0 ? kExitFound : unchecked > 0 ? kExitError : kExitClean; }

class ScancliIdentityTest : public ::testing::TestWithParam<scan::testing::IdentityCase> {
 protected:
  const TempFolder folder_{"scancli-identity"};
};

// Each finding names the file it was made in (as named, or as read where the
// reading changed the name); the summary counts every file once, and the
// status is what the findings and the unchecked files make it.
TEST_P(ScancliIdentityTest, EachFileIsCheckedOnceAsWhatItIs) {
  const scan::testing::IdentityCase& c = GetParam();
  const scan::Path base = folder_.Write("base.vidb", BaseOf({Sig(1)}));
  const scan::testing::MadeCase made = scan::testing::MakeIdentityCase(c, folder_);
  if (!made.why.empty()) GTEST_SKIP() << made.why;
  std::vector<NativeString> args = {P("--base").native(), base.native()};
  for (const auto& named : made.named) args.push_back(named);

  const ChildRun run = RunScancliChild(args, folder_.path());

  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), c.found.size()) << run.out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string file = PrintablePath(P(c.found[i]).make_preferred());
    EXPECT_TRUE(EndsWith(lines[i], std::string(1, char(scan::Path::preferred_separator)) + file + kFound))
        << lines[i];
  }
  EXPECT_EQ(run.status, StatusOf(c.found.size(), c.unchecked)) << run.err;
  ExpectSummary(run, c.checked.size(), c.found.size(), c.unchecked);
  if (!c.reason.empty()) {
    const std::vector<std::string> errLines = Lines(run.err);
    EXPECT_EQ(std::count_if(errLines.begin(), errLines.end(),
                            [&](const std::string& line) { return EndsWith(line, ": не проверен: " + c.reason); }),
              c.unchecked)
        << run.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScancliIdentityTest, ::testing::ValuesIn(scan::testing::IdentityCases()),
                         [](const auto& info) { return scan::testing::IdentityCaseName(info.param); });

// Paths in a case are as named, and "@/x" is x in the test's folder, as a
// whole path.
struct ListCase {
  const char* name;
  Where where;
  std::vector<std::pair<std::string, int>> files;  // made exactly, as in the identity cases
  std::string listName, list;                      // a list file made exactly, if it has a name
  std::vector<std::string> args;                   // after --base
  int status;
  std::vector<std::string> found;  // the files with findings, as shown
  std::size_t checkedCount;
  std::vector<std::string> errLines;  // on standard error, without "scancli: "
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class ScancliListTest : public ::testing::TestWithParam<ListCase> {
 protected:
  // Every "@/x" (x up to a space or a colon) as the path of x in the
  // folder is shown.
  std::string Expand(const std::string& text) const {
    std::string expanded;
    std::size_t done = 0;
    for (std::size_t at; (at = text.find("@/", done)) != std::string::npos;) {
      const std::size_t end = std::min(text.find_first_of(" :", at), text.size());
      expanded += text.substr(done, at - done) +
                  PrintablePath(folder_ / P(text.substr(at + 2, end - at - 2)).make_preferred());
      done = end;
    }
    return expanded + text.substr(done);
  }

  const TempFolder folder_{"scancli-lists"};
};

TEST_P(ScancliListTest, ListsAndNamesAreReadAsTheRulesSay) {
  const ListCase& c = GetParam();
  if (const std::string why = NotHere(c.where); !why.empty()) GTEST_SKIP() << why;
  const scan::Path base = folder_.Write("base.vidb", BaseOf({Sig(1)}));
  for (const auto& [relative, record] : c.files) {
    std::vector<std::pair<std::size_t, scan::Signature>> planted;
    if (record > 0) planted.emplace_back(135, Sig(record));
    scan::testing::WriteExactly(folder_, relative, scan::testing::FileOf(10020, planted));
  }
  if (!c.listName.empty()) {
    scan::testing::WriteExactly(folder_, c.listName, scan::testing::Bytes(c.list.begin(), c.list.end()));
  }
  std::vector<NativeString> args = {P("--base").native(), base.native()};
  for (const std::string& a : c.args) {
    args.push_back(a.rfind("@/", 0) == 0 ? (folder_ / P(a.substr(2)).make_preferred()).native() : P(a).native());
  }

  const ChildRun run = RunScancliChild(args, folder_.path());

  std::string expected;
  for (const std::string& f : c.found) expected += Expand(f) + kFound + "\n";
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.status, c.status) << run.err;
  const std::vector<std::string> lines = Lines(run.err);
  for (const std::string& line : c.errLines) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), "scancli: " + Expand(line)), lines.end())
        << Expand(line) << "\n" << run.err;
  }
  // A list that cannot be used ends the run before any summary.
  if (c.status != kExitError) ExpectSummary(run, c.checkedCount, c.found.size(), 0);
}

const std::string kDevice = scan::UncheckedReason(scan::IoError{scan::kDevicePath});
const std::string kNotFound = scan::UncheckedReason(scan::IoError{scan::kFileNotFound});
constexpr Where kBoth = Where::Both;
constexpr Where kWindowsForm = Where::Windows;
// Two files with Cyrillic names, one with the signature; "вирус.exe" in
// Windows' Cyrillic code page.
const std::vector<std::pair<std::string, int>> kCyrillic = {{"вирус.exe", 1}, {"чисто.exe", 0}};
const std::string kCp1251Virus = "\xE2\xE8\xF0\xF3\xF1.exe";

INSTANTIATE_TEST_SUITE_P(
    Cases, ScancliListTest,
    ::testing::Values(
        // Windows 10 and older, and Wine, read nul.txt as the device NUL.
        ListCase{"AListNamedNulTxtIsRefusedAsADevice", kWindowsForm, {}, "", "", {"--list", "nul.txt"}, kExitError,
                 {}, 0, {"список nul.txt: не удалось открыть: " + kDevice}},
        ListCase{"AVerbatimDeviceListIsRefused", kWindowsForm, {}, "", "", {"--list", "\\\\?\\NUL"}, kExitError, {}, 0,
                 {"список \\\\?\\NUL: не удалось открыть: " + kDevice}},
        // A list file that is named so is read, where there is one.
        ListCase{"AListFileNamedNulTxtIsRead", kWindowsForm, {{"a.exe", 1}}, "nul.txt", "a.exe\n",
                 {"--list", "@/nul.txt"}, kExitFound, {"a.exe"}, 1, {}},
        ListCase{"ALineOfSpacesIsPassedOver", kBoth, {{"a.exe", 1}}, "list.txt", "   \na.exe\n",
                 {"--list", "list.txt"}, kExitFound, {"a.exe"}, 1, {}},
        ListCase{"ALineOfSpacesNamesTheFileOfThatName", kBoth, {{"   ", 1}}, "list.txt", "   \n",
                 {"--list", "list.txt"}, kExitFound, {"   "}, 1, {}},
        ListCase{"ANameReadAsAnotherIsSaidSo",
                 kWindowsForm,
                 {{"r/dotdir/a.exe", 1}},
                 "",
                 "",
                 {"@/r/dotdir./a.exe"},
                 kExitFound,
                 {"@/r/dotdir/a.exe"},
                 1,
                 {"@/r/dotdir./a.exe: такого имени нет; проверяется @/r/dotdir/a.exe (так Windows читает имя "
                  "без точек и пробелов в конце)"}},
        // The encodings lists come in.
        ListCase{"AUtf8List", kBoth, kCyrillic, "list.txt", "вирус.exe\nчисто.exe\n", {"--list", "list.txt"},
                 kExitFound, {"вирус.exe"}, 2, {}},
        ListCase{"AUtf8ListWithAMark", kBoth, kCyrillic, "list.txt", "\xEF\xBB\xBF" "вирус.exe\r\nчисто.exe\r\n",
                 {"--list", "list.txt"}, kExitFound, {"вирус.exe"}, 2, {}},
        ListCase{"AUtf16LittleEndianList", kBoth, kCyrillic, "list.txt", Utf16(u"вирус.exe\r\nчисто.exe\r\n"),
                 {"--list", "list.txt"}, kExitFound, {"вирус.exe"}, 2, {}},
        ListCase{"AUtf16BigEndianList", kBoth, kCyrillic, "list.txt", Utf16(u"чисто.exe\nвирус.exe", false),
                 {"--list", "list.txt"}, kExitFound, {"вирус.exe"}, 2, {}},
        ListCase{"ANulSeparatedUtf16List", kBoth, kCyrillic, "list.txt",
                 Utf16(std::u16string(u"вирус.exe\0чисто.exe\0", 20)), {"--list", "list.txt", "-0"}, kExitFound,
                 {"вирус.exe"}, 2, {}},
        ListCase{"AnAnsiListWithCyrillicNames", Where::ReadingCp1251, kCyrillic, "list.txt",
                 kCp1251Virus + "\r\n", {"--list", "list.txt"}, kExitFound, {"вирус.exe"}, 1,
                 {"список list.txt: не в UTF-8, читается в кодовой странице 1251 (ANSI)"}},
        ListCase{"AListNotInUtf8IsRefusedNamingItsLine", Where::NamesAreBytes, kCyrillic, "list.txt",
                 "чисто.exe\n" + kCp1251Virus + "\n", {"--list", "list.txt"}, kExitError, {}, 0,
                 {"список list.txt: строка 2 не в UTF-8"}},
        ListCase{"AMissingListSaysWhy", kBoth, {}, "", "", {"--list", "missing.txt"}, kExitError, {}, 0,
                 {"список missing.txt: не удалось открыть: " + kNotFound}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace scancli::testing
