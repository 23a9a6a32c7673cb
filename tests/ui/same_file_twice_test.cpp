// What the window lists and finds when it is given folders and files
// without the dialog (a drop, its command line): a file reached more than
// once is listed once, at its first place; files that are not one are each
// listed, whatever their names (the identity cases: letter case, names
// outside the Basic Multilingual Plane, a trailing dot, short names, hard
// links); and files whose names Windows reads otherwise in a plain path
// (nul.exe, com1.sys, x.exe in a folder "dir.") are checked as the very
// files they are, their findings in the report under their own names.
#include <algorithm>
#include <string>
#include <vector>

#include "exact_names.h"
#include "identity_cases.h"
#include "ui/report_row.h"
#include "scan/file_system.h"
#include "scan/signature_base.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

struct TwiceCase {
  const char* name;
  std::vector<const wchar_t*> given;
  std::vector<const wchar_t*> listed;
};

void PrintTo(const TwiceCase& c, std::ostream* os) { *os << c.name; }

class SameFileTwiceTest : public WindowTest, public ::testing::WithParamInterface<TwiceCase> {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteBase(BaseOf({1}));
    for (const wchar_t* name : {L"tree\\a.exe", L"tree\\b.dll", L"tree\\in\\c.sys", L"loose.exe"}) {
      folder.Write(name, FileWith(200, {{135, 1}}));
    }
    StartProgram();
  }
};

TEST_P(SameFileTwiceTest, IsListedOnceAtItsFirstPlace) {
  const TwiceCase& c = GetParam();
  std::vector<scan::Path::string_type> given;
  for (const wchar_t* name : c.given) given.emplace_back(folder.File(name));

  form->ListFiles(given);

  std::vector<std::wstring> expected;
  for (const wchar_t* name : c.listed) expected.push_back(folder.File(name));
  EXPECT_EQ(Shown(form->ListBox2), expected);
  Click(form->SButton2);
  EXPECT_EQ(form->SBar1.PanelText(1), std::to_wstring(expected.size()));  // one finding each
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameFileTwiceTest,
    ::testing::Values(
        TwiceCase{"AFolderTwice", {L"tree", L"tree"}, {L"tree\\a.exe", L"tree\\b.dll", L"tree\\in\\c.sys"}},
        TwiceCase{"AFolderAndAFileInIt",
                  {L"tree", L"tree\\in\\c.sys", L"loose.exe"},
                  {L"tree\\a.exe", L"tree\\b.dll", L"tree\\in\\c.sys", L"loose.exe"}},
        TwiceCase{"AFileAndTheFolderItIsIn",
                  {L"tree\\b.dll", L"tree"},
                  {L"tree\\b.dll", L"tree\\a.exe", L"tree\\in\\c.sys"}},
        TwiceCase{"TheSameFolderInTwoLetterCases",
                  {L"tree", L"TREE\\IN"},
                  {L"tree\\a.exe", L"tree\\b.dll", L"tree\\in\\c.sys"}},
        TwiceCase{"AFileNamedTwiceInTwoLetterCases", {L"loose.exe", L"LOOSE.EXE"}, {L"loose.exe"}}),
    [](const auto& info) { return std::string(info.param.name); });

class IdentityTest : public WindowTest,
                     public ::testing::WithParamInterface<scan::testing::IdentityCase> {};

// The list holds each file the named paths stand for once, as the scan
// opens it (named short, shown long); each finding is in the report under
// the name of the file it was made in; the status bar counts them, and the
// unchecked page the files that could not be checked.
TEST_P(IdentityTest, EachFileIsListedOnceAndCheckedAsWhatItIs) {
  const scan::testing::IdentityCase& c = GetParam();
  WriteBase(BaseOf({1}));
  const scan::testing::MadeCase made = scan::testing::MakeIdentityCase(c, folder);
  if (!made.why.empty()) GTEST_SKIP() << made.why;
  folder.MakeCurrent();  // for the names relative to it
  StartProgram();

  form->ListFiles(made.named);
  Click(form->SButton2);

  std::vector<std::wstring> listed;
  for (const std::string& file : c.checked) listed.push_back(scan::testing::CheckedPath(folder, file).native());
  EXPECT_EQ(Shown(form->ListBox2), listed);
  ASSERT_EQ(form->SGrid1.RowCount(), int(std::max<std::size_t>(c.found.size(), 4)) + 1);
  for (std::size_t row = 1; row <= c.found.size(); ++row) {
    const ShownPath shown = ShownPathOf(scan::testing::CheckedPath(folder, c.found[row - 1]));
    EXPECT_EQ(form->SGrid1.Cell(0, int(row)), shown.fileName) << "row " << row;
    EXPECT_EQ(form->SGrid1.Cell(1, int(row)), shown.folder) << "row " << row;
  }
  EXPECT_EQ(form->SBar1.PanelText(1), std::to_wstring(c.found.size()));
  EXPECT_EQ(form->SBar1.PanelText(2), std::to_wstring(c.checked.size()));
  EXPECT_EQ(form->TabSheet2.TabVisible(), c.unchecked > 0);
  if (c.unchecked > 0) {
    EXPECT_EQ(form->TabSheet2.Caption(), L"Не проверено (" + std::to_wstring(c.unchecked) + L")");
  }
  if (!c.reason.empty()) {
    ASSERT_EQ(form->SGrid2.RowCount(), c.unchecked + 1);
    for (int row = 1; row <= c.unchecked; ++row) {
      EXPECT_EQ(form->SGrid2.Cell(2, row), std::filesystem::u8path(c.reason).wstring()) << "row " << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, IdentityTest, ::testing::ValuesIn(scan::testing::IdentityCases()),
                         [](const auto& info) { return scan::testing::IdentityCaseName(info.param); });

class ExactNamesTest : public WindowTest {};

// A dropped path whose exact spelling names nothing is read as Windows
// reads it, and the list shows what was read: "nodir.\a.exe" is the file
// a.exe in the folder "nodir".
TEST_F(ExactNamesTest, ANameReadOtherwiseIsListedAsRead) {
  WriteBase(BaseOf({1}));
  folder.Write(L"nodir\\a.exe", FileWith(200, {{135, 1}}));
  StartProgram();

  form->ListFiles({folder.File(L"nodir.\\a.exe")});
  Click(form->SButton2);

  EXPECT_EQ(Shown(form->ListBox2), std::vector<std::wstring>{folder.File(L"nodir\\a.exe")});
  EXPECT_EQ(form->SBar1.PanelText(1), L"1");
}

// Through the drop and command-line path, then Start: every file of the
// tree is listed as it is, and each one's own record is found in it.
TEST_F(ExactNamesTest, ReservedNamesAndTrailingDotsAreFoundAsTheyAre) {
  std::vector<int> records;
  for (int n = 1; n <= scan::testing::ExactTreeRecords(); ++n) records.push_back(n);
  WriteBase(BaseOf(records));
  for (const scan::testing::ExactFile& file : scan::testing::ExactTree()) {
    scan::testing::WriteExactly(folder, "tree/" + file.relative,
                                FileWith(10020, file.record ? std::vector<std::pair<std::size_t, int>>{{135, file.record}}
                                                            : std::vector<std::pair<std::size_t, int>>{}));
  }
  StartProgram();

  form->ListFiles({folder.File(L"tree")});
  Click(form->SButton2);

  std::vector<std::wstring> listed, names, folders, detections;
  for (const scan::testing::ExactFile& file : scan::testing::ExactTree()) {
    const std::wstring path = (folder / L"tree" / std::filesystem::u8path(file.relative)).make_preferred().wstring();
    listed.push_back(path);
    if (file.record == 0) continue;
    const std::size_t cut = path.rfind(L'\\') + 1;
    names.push_back(path.substr(cut));
    folders.push_back(path.substr(0, cut));
    const std::string_view detection = scan::DetectionName(std::uint64_t(file.record));
    detections.emplace_back(detection.begin(), detection.end());
  }
  EXPECT_EQ(Shown(form->ListBox2), listed);
  ASSERT_EQ(form->SGrid1.RowCount(), int(names.size()) + 1);
  for (int row = 1; row <= int(names.size()); ++row) {
    EXPECT_EQ(form->SGrid1.Cell(0, row), names[row - 1]) << "row " << row;
    EXPECT_EQ(form->SGrid1.Cell(1, row), folders[row - 1]) << "row " << row;
    EXPECT_EQ(form->SGrid1.Cell(2, row), detections[row - 1]) << "row " << row;
  }
  EXPECT_EQ(form->SBar1.PanelText(1), std::to_wstring(names.size()));
  EXPECT_EQ(form->SBar1.PanelText(2), std::to_wstring(listed.size()));
}

}  // namespace
}  // namespace testing_ui
