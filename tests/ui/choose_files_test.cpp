// Choosing the files to check through the open-file dialog.
#include "ui/vcl/open_dialog.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

// Fixture whose test files are in the current folder, so a planned dialog answer can give bare
// names while the list is expected to hold full paths.
class ChooseFilesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteBase(BaseOf({1}));
    for (const wchar_t* name : {L"a.exe", L"b.dll", L"c.sys", L"d.com"}) folder.Write(name, {1});
    // Without a file filled in, the dialog starts in the current folder.
    folder.MakeCurrent();
    StartProgram();
  }
  // Keeps the order and any repeats of the names, so comparing with it checks the list's order
  // too.
  std::vector<std::wstring> Paths(std::initializer_list<const wchar_t*> names) const {
    std::vector<std::wstring> paths;
    for (const wchar_t* n : names) paths.push_back(folder.File(n));
    return paths;
  }
};

TEST_F(ChooseFilesTest, AChoiceReplacesTheWholeListAndIsOfferedAgainNextTime) {
  // Several names are each quoted and parted by spaces; the single name further down goes without
  // quotes.
  dialogs.Choose(L"\"a.exe\" \"b.dll\" \"c.sys\"");
  Click(form->SpeedButton1);
  EXPECT_EQ(form->ListBox2.Items(), Paths({L"a.exe", L"b.dll", L"c.sys"}));
  // Asks the list box window itself for its count, so rows left over from an earlier choice would
  // show even if Items() were right.
  EXPECT_EQ(SendMessageW(form->ListBox2.Handle(), LB_GETCOUNT, 0, 0), 3);

  dialogs.Choose(L"d.com");
  Click(form->SpeedButton1);
  EXPECT_EQ(form->ListBox2.Items(), Paths({L"d.com"}));
  EXPECT_EQ(SendMessageW(form->ListBox2.Handle(), LB_GETCOUNT, 0, 0), 1);

  // Stops the test here on a wrong count, because the lines below index both entries.
  ASSERT_EQ(dialogs.Seen().size(), 2u);
  EXPECT_TRUE(dialogs.Seen()[0].fileDialog);
  EXPECT_EQ(dialogs.Seen()[0].fileNameField, L"");
  // The second time the first file of the previous choice is filled in.
  EXPECT_NE(dialogs.Seen()[1].fileNameField.find(L"a.exe"), std::wstring::npos)
      << std::string(dialogs.Seen()[1].fileNameField.begin(),
                     dialogs.Seen()[1].fileNameField.end());
}

TEST_F(ChooseFilesTest, CancellingKeepsTheList) {
  dialogs.Choose(L"\"a.exe\" \"b.dll\"");
  Click(form->SpeedButton1);
  Click(form->SpeedButton1);  // no answer planned: cancelled
  // Two dialogs seen proves the second click did open one, so the list was kept through a cancel
  // and not for want of a dialog.
  EXPECT_EQ(dialogs.Seen().size(), 2u);
  EXPECT_EQ(form->ListBox2.Items(), Paths({L"a.exe", L"b.dll"}));
}

TEST_F(ChooseFilesTest, AChoiceOfThousandsOfFilesWithLongNamesIsKept) {
  // More than 65519 characters in all, which a buffer of that size drops.
  const std::wstring stem(60, L'x');
  std::wstring names;
  std::vector<std::wstring> expected;
  for (int i = 0; i < 1200; ++i) {
    // With quotes and a space each name takes 67 characters plus its digits: 1200 * 67 + 3690 =
    // 84090 in all.
    const std::wstring file = stem + std::to_wstring(i) + L".exe";
    folder.Write(file, {1});
    names += L"\"" + file + L"\" ";
    expected.push_back(folder.File(file));
  }
  ASSERT_GT(names.size(), 65519u);
  dialogs.Choose(names);
  Click(form->SpeedButton1);
  EXPECT_EQ(form->ListBox2.Count(), expected.size());
  EXPECT_EQ(form->ListBox2.Items(), expected);
}

TEST(DialogBuffer, GivesFullPathsInTheDialogsOrder) {
  const struct {
    std::wstring buffer;
    std::vector<std::wstring> paths;
  } cases[] = {
      {std::wstring(L"C:\\A\\x.exe\0\0", 12), {L"C:\\A\\x.exe"}},
      {std::wstring(L"C:\\A\0y.dll\0x.exe\0\0", 19), {L"C:\\A\\y.dll", L"C:\\A\\x.exe"}},
      {std::wstring(L"C:\\\0x.exe\0x.exe\0\0", 17), {L"C:\\x.exe", L"C:\\x.exe"}},
      {std::wstring(L"\0", 1), {}},
  };
  // The size goes along because the text has nulls inside it, which is also why each case spells
  // out its length.
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::PathsFromDialogBuffer(c.buffer.data(), c.buffer.size()), c.paths);
  }
}

}  // namespace
}  // namespace testing_ui
