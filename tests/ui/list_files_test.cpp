// Files and folders given to the window without the dialog: dropped on it,
// or named on its command line. A folder stands for the checked files of its
// tree; the listing lets the window live, and a close, a newer drop or a
// dialog choice overtakes it. And the taskbar button's progress during a scan.
#include "window_fixture.h"

namespace testing_ui {
namespace {

class ListFilesTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteBase(BaseOf({1}));
    for (const wchar_t* name : {L"tree\\b.exe", L"tree\\A.DLL", L"tree\\readme.txt",
                                L"tree\\sub\\c.sys", L"tree\\sub\\deeper\\d.com",
                                L"other\\e.exe", L"loose.txt"}) {
      folder.Write(name, {1});
    }
    StartProgram();
  }

  std::vector<std::wstring> Paths(std::initializer_list<const wchar_t*> names) const {
    std::vector<std::wstring> paths;
    for (const wchar_t* n : names) paths.push_back(folder.File(n));
    return paths;
  }
  const std::vector<std::wstring> kTreeFiles = Paths(
      {L"tree\\A.DLL", L"tree\\b.exe", L"tree\\sub\\c.sys", L"tree\\sub\\deeper\\d.com"});
};

// A dropped folder is listed in the walk's order; a dropped file is taken as
// it is, whatever its extension.
TEST_F(ListFilesTest, ADropReplacesTheListWithTheFilesItStandsFor) {
  List({L"other\\e.exe"});

  Drop(Paths({L"loose.txt", L"tree"}));

  std::vector<std::wstring> expected = Paths({L"loose.txt"});
  expected.insert(expected.end(), kTreeFiles.begin(), kTreeFiles.end());
  EXPECT_EQ(Shown(form->ListBox2), expected);
  EXPECT_EQ(SendMessageW(form->ListBox2.Handle(), LB_GETCOUNT, 0, 0), LRESULT(expected.size()));
  EXPECT_EQ(form->Label2.Text(), L"-");
  EXPECT_TRUE(form->SButton2.Enabled());
}

// While a folder is listed, Label2 names the folder and Start waits. The
// listing runs beside the window, so the window is looked at the moment
// Label2 is first given a text: the listing is under way then, whatever
// the machine's speed.
TEST_F(ListFilesTest, WhileAFolderIsListedLabel2NamesItAndStartWaits) {
  std::wstring label;
  bool startEnabled = true;
  const OnMessage named(form->Label2.Handle(), WM_SETTEXT, Once([&](WPARAM, LPARAM text) {
    label = reinterpret_cast<const wchar_t*>(text);
    startEnabled = form->SButton2.Enabled();
    Click(form->SButton2);  // does nothing while the list is made
  }));

  form->ListFiles({folder.File(L"tree")});

  EXPECT_EQ(label, folder.File(L"tree"));
  EXPECT_FALSE(startEnabled);
  EXPECT_EQ(Shown(form->ListBox2), kTreeFiles);
  EXPECT_EQ(form->SBar1.PanelText(2), L"");  // no scan ran
}

// What comes during a listing wins over it: a newer drop is listed instead,
// a dialog choice is kept, and a close ends the listing and the window.
TEST_F(ListFilesTest, ADropDuringAListingIsListedInstead) {
  PostDrop(Paths({L"other"}));
  form->ListFiles({folder.File(L"tree")});
  EXPECT_EQ(Shown(form->ListBox2), Paths({L"other\\e.exe"}));
  EXPECT_TRUE(form->SButton2.Enabled());
}

TEST_F(ListFilesTest, ADialogChoiceDuringAListingIsKept) {
  folder.MakeCurrent();
  dialogs.Choose(L"loose.txt");
  form->Post([&] { Click(form->SpeedButton1); });
  form->ListFiles({folder.File(L"tree")});
  EXPECT_EQ(Shown(form->ListBox2), Paths({L"loose.txt"}));
}

TEST_F(ListFilesTest, AClosedWindowStopsTheListingAndCloses) {
  List({L"other\\e.exe"});
  PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
  form->ListFiles({folder.File(L"tree")});
  EXPECT_EQ(form->Handle(), nullptr);
  // The window is gone, and its list with it; the list it held is kept.
  EXPECT_EQ(form->ListBox2.Items(), Paths({L"other\\e.exe"}));
}

// The program's command line is listed once the window runs, after the
// base was checked.
TEST_F(ListFilesTest, PathsGivenAtStartAreListedOnceTheWindowRuns) {
  form = std::make_unique<TForm1>(scan::Path(folder.File(L"scan.exe")),
                                  std::vector<scan::Path::string_type>{folder.File(L"tree")});
  EXPECT_TRUE(Shown(form->ListBox2).empty());
  form->Show(SW_SHOWNORMAL);
  Pump();
  EXPECT_EQ(Shown(form->ListBox2), kTreeFiles);
  EXPECT_EQ(form->SBar1.PanelText(0), L"В базе: 1");
}

// Records what the window tells its taskbar button.
class RecordedButton final : public vcl::TaskbarButton {
 public:
  explicit RecordedButton(std::vector<std::string>& calls) : calls_(calls) {}
  void ShowProgress(std::uint64_t done, std::uint64_t total) override {
    calls_.push_back(std::to_string(done) + "/" + std::to_string(total));
  }
  void ShowError() override { calls_.push_back("error"); }
  void Clear() override { calls_.push_back("clear"); }

 private:
  std::vector<std::string>& calls_;
};

// The bar grows with the files done, checked or not, and goes when the scan
// ends; a scan that ends on an error leaves it in the error colour.
TEST_F(ListFilesTest, TheTaskbarButtonShowsHowFarTheScanIs) {
  std::vector<std::string> calls;
  form->SetTaskbarButton(std::make_unique<RecordedButton>(calls));
  List({L"tree\\b.exe", L"missing.exe", L"tree\\A.DLL"});

  Click(form->SButton2);
  EXPECT_EQ(calls, (std::vector<std::string>{"0/3", "1/3", "2/3", "3/3", "clear"}));

  calls.clear();
  folder.Remove(L"base.vidb");
  Click(form->SButton2);
  EXPECT_EQ(calls, (std::vector<std::string>{"0/3", "error"}));
}

// With many files the button is told only when its bar moves by a
// thousandth: not once per file.
TEST_F(ListFilesTest, TheTaskbarButtonIsToldAtMostAThousandTimes) {
  std::vector<std::string> calls;
  form->SetTaskbarButton(std::make_unique<RecordedButton>(calls));
  form->ListBox2.SetItems(std::vector<std::wstring>(5000, folder.File(L"missing.exe")));

  Click(form->SButton2);

  ASSERT_EQ(calls.size(), 1u + 1000u + 1u);
  EXPECT_EQ(calls[1], "5/5000");
  EXPECT_EQ(calls[1000], "5000/5000");
  EXPECT_EQ(calls.back(), "clear");
}

}  // namespace
}  // namespace testing_ui
