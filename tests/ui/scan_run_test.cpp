// What Start does: the scan over the listed files, the report rows, the
// totals in the status bar, and the messages when the base goes missing or
// breaks during a scan.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <numeric>

#include "held_file.h"
#include "scan/signature_base.h"
#include "ui/vcl/application.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

constexpr std::size_t kFullSize = 10020;  // all four probes fit

class ScanRunTest : public WindowTest {
 protected:
  // A base of records 1 to 6, and the program started beside it.
  void SetUp() override {
    WindowTest::SetUp();
    WriteBase(BaseOf({1, 2, 3, 4, 5, 6}));
    StartProgram();
  }

  void Start() { Click(form->SButton2); }

  struct Row {
    std::wstring name, folder, detection;
    bool operator==(const Row& o) const {
      return name == o.name && folder == o.folder && detection == o.detection;
    }
  };
  Row RowAt(int row) const {
    return {form->SGrid1.Cell(0, row), form->SGrid1.Cell(1, row), form->SGrid1.Cell(2, row)};
  }
  Row Expected(const std::wstring& name, int record) const {
    return {name, folder.WithSeparator(), std::wstring(scan::DetectionName(std::uint64_t(record)).begin(),
                                                       scan::DetectionName(std::uint64_t(record)).end())};
  }
  std::wstring Panel(int i) const { return form->SBar1.PanelText(i); }
};

// Findings, file by file, then probe by probe.
const std::vector<std::pair<std::size_t, int>> kFourProbes = {
    {135, 1}, {2000, 2}, {7000, 3}, {10000, 4}};

TEST_F(ScanRunTest, EmptyListDoesNothing) {
  form->SBar1.SetPanelText(1, L"7");
  Start();
  EXPECT_TRUE(form->SButton2.Enabled());
  EXPECT_EQ(Panel(1), L"7");
  EXPECT_EQ(Panel(2), L"");
  EXPECT_EQ(form->Label2.Text(), L"-");
}

TEST_F(ScanRunTest, SixFindingsFillSixRowsInOrderOfDiscovery) {
  folder.Write(L"first.exe", FileWith(kFullSize, kFourProbes));
  folder.Write(L"second.dll", FileWith(kFullSize, {{2000, 6}, {10000, 5}}));
  List({L"first.exe", L"second.dll"});
  Start();

  EXPECT_EQ(form->SGrid1.RowCount(), 7);
  const Row expected[] = {Expected(L"first.exe", 1),  Expected(L"first.exe", 2),
                          Expected(L"first.exe", 3),  Expected(L"first.exe", 4),
                          Expected(L"second.dll", 6), Expected(L"second.dll", 5)};
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(RowAt(k) == expected[k - 1]) << "row " << k;
  EXPECT_EQ(RowAt(5).detection, L"");  // record 6 has no name
  EXPECT_EQ(Panel(1), L"6");
  EXPECT_EQ(Panel(2), L"2");
  EXPECT_TRUE(form->SButton2.Enabled());
  EXPECT_EQ(form->Label2.Text(), L"");
}

TEST_F(ScanRunTest, FilesThatCannotBeOpenedStillCountInTheTotal) {
  folder.Write(L"a.exe", FileWith(kFullSize, {{2000, 3}}));
  folder.Write(L"c.exe", FileWith(kFullSize, {}));
  List({L"a.exe", L"missing.exe", L"c.exe"});
  Start();
  EXPECT_EQ(Panel(1), L"1");
  EXPECT_EQ(Panel(2), L"3");
  EXPECT_TRUE(dialogs.Seen().empty());
}

TEST_F(ScanRunTest, OneProbeEqualToTwoRecordsGivesTwoConsecutiveRows) {
  WriteBase(BaseOf({1, 2, 3, 2}));  // records 2 and 4 hold the same bytes
  form.reset();
  StartProgram();
  folder.Write(L"twin.exe", FileWith(kFullSize, {{7000, 2}}));
  List({L"twin.exe"});
  Start();
  EXPECT_TRUE(RowAt(1) == Expected(L"twin.exe", 2));
  EXPECT_TRUE(RowAt(2) == Expected(L"twin.exe", 4));
  EXPECT_EQ(Panel(1), L"2");
}

// A base removed during a scan ends it at the next file, with the
// not-found message; after it the status bar holds this scan's totals
// beside this scan's rows, and Label2 says how far the scan got, so that
// it never looks complete.
TEST_F(ScanRunTest, BaseRemovedDuringAScanIsReportedAndTheScanSaysHowFarItGot) {
  folder.Write(L"a.exe", FileWith(kFullSize, {{135, 1}}));
  folder.Write(L"b.exe", FileWith(kFullSize, {{2000, 2}}));
  folder.Write(L"c.exe", FileWith(kFullSize, {}));
  List({L"c.exe"});
  Start();  // totals of an earlier scan, which must not stay
  ASSERT_EQ(Panel(2), L"1");

  List({L"a.exe", L"b.exe", L"c.exe"});
  form->SetTaskbarButton(std::make_unique<ProgressHook>([&](std::uint64_t done, std::uint64_t) {
    if (done == 1) folder.Remove(L"base.vidb");
  }));
  Start();

  ASSERT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_EQ(dialogs.Seen()[0].text, L"Файл " + folder.WithSeparator() + L"base.vidb не найден.");
  EXPECT_FALSE(dialogs.Seen()[0].hasIcon);
  EXPECT_TRUE(form->SButton2.Enabled());
  EXPECT_TRUE(RowAt(1) == Expected(L"a.exe", 1));
  EXPECT_EQ(RowAt(2).name, L"");
  EXPECT_EQ(Panel(1), L"1");
  EXPECT_EQ(Panel(2), L"3");
  EXPECT_EQ(form->Label2.Text(), L"Прервано: проверено 1 из 3");
}

// A base that becomes shorter during a scan than it was at the scan's start
// ends the scan with the error box; the findings of the records still there
// stand, the file in whose turn it ran short was not checked, and Label2
// says so.
TEST_F(ScanRunTest, BaseShrunkDuringAScanShowsTheErrorBoxAndHowFarTheScanGot) {
  folder.Write(L"a.exe", FileWith(kFullSize, {{135, 1}}));
  folder.Write(L"b.exe", FileWith(kFullSize, {{135, 1}}));
  List({L"a.exe", L"b.exe"});
  // Once a.exe is done, 2 of the 6 records measured at Начать are left.
  form->SetTaskbarButton(std::make_unique<ProgressHook>([this](std::uint64_t done, std::uint64_t) {
    if (done == 1) WriteBase(BaseOf({1, 2}));
  }));

  Start();
  ASSERT_EQ(dialogs.Seen().size(), 1u);
  EXPECT_EQ(dialogs.Seen()[0].text, L"Read beyond end of file.");
  EXPECT_EQ(dialogs.Seen()[0].title, vcl::Application().Title());
  EXPECT_TRUE(dialogs.Seen()[0].hasIcon);
  EXPECT_TRUE(form->SButton2.Enabled());
  EXPECT_TRUE(RowAt(1) == Expected(L"a.exe", 1));
  EXPECT_TRUE(RowAt(2) == Expected(L"b.exe", 1));
  EXPECT_EQ(Panel(0), L"В базе: 6");
  EXPECT_EQ(Panel(1), L"2");
  EXPECT_EQ(Panel(2), L"2");
  EXPECT_EQ(form->Label2.Text(), L"Прервано: проверено 1 из 2");
  WriteBase(BaseOf({1, 2, 3, 4, 5, 6}));

  // The box is the window's, whether the scan was started by a click or by
  // F5, which no window procedure runs.
  PostKey(form->ListBox2.Handle(), VK_F5);
  Pump();
  ASSERT_EQ(dialogs.Seen().size(), 2u);
  EXPECT_EQ(dialogs.Seen()[1].text, L"Read beyond end of file.");
  for (const SeenDialog& box : dialogs.Seen()) {
    EXPECT_EQ(box.owner, form->Handle());
    EXPECT_FALSE(box.mainWindowEnabled);
  }
}

// A window of the test that notes what the main window showed when a
// message posted to it was handled.
class Witness {
 public:
  explicit Witness(TForm1& form) : form_(form) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"ScanTestWitness";
    RegisterClassW(&wc);
    window_ = CreateWindowW(wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            wc.hInstance, nullptr);
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~Witness() { DestroyWindow(window_); }
  void Post() { PostMessageW(window_, WM_APP, 0, 0); }

  bool handled = false;
  bool startEnabled = true;

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP) {
      auto* self = reinterpret_cast<Witness*>(GetWindowLongPtrW(w, GWLP_USERDATA));
      self->handled = true;
      self->startEnabled = self->form_.SButton2.Enabled();
      return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
  }
  TForm1& form_;
  HWND window_ = nullptr;
};

// A scan never keeps an updater from renaming or deleting the base: another
// process that opens the base for delete access again and again during a
// scan of 2,000 files, each of which has the base opened and looked at, is
// never refused.
TEST_F(ScanRunTest, AnUpdaterOpeningTheBaseForDeleteIsNeverRefused) {
  // A base too large to be read again at every file, written an hour ago:
  // the scan keeps what it read and asks at every file whether a writer
  // holds the base.
  std::vector<int> records(300);
  std::iota(records.begin(), records.end(), 1);
  WriteBase(BaseOf(records));
  const std::filesystem::path base(folder.File(L"base.vidb"));
  std::filesystem::last_write_time(base, std::filesystem::last_write_time(base) - std::chrono::hours(1));
  StartProgram();
  std::vector<std::wstring> names;
  for (int i = 0; i < 2000; ++i) {
    names.push_back(L"many\\f" + std::to_wstring(i) + L".exe");
    folder.Write(names.back(), FileWith(2100, {}));
  }
  List(names);
  UpdaterInAnotherProcess updater(folder.File(L"base.vidb"));
  ASSERT_TRUE(updater.trying());

  Start();
  const UpdaterInAnotherProcess::Tally tally = updater.Stop();

  std::cout << tally.tries << " opens for delete access during the scan\n";
  EXPECT_EQ(tally.refused, 0u);
  EXPECT_EQ(Panel(2), L"2\u00A0000");
  EXPECT_FALSE(form->TabSheet2.TabVisible());
}

TEST_F(ScanRunTest, EventsAreHandledDuringTheScan) {
  folder.Write(L"a.exe", FileWith(kFullSize, {}));
  List({L"a.exe"});
  Witness witness(*form);
  witness.Post();
  Start();
  ASSERT_TRUE(witness.handled);
  EXPECT_FALSE(witness.startEnabled);
}

TEST_F(ScanRunTest, ClosingTheWindowDuringAScanEndsTheScanAndTheWindow) {
  folder.Write(L"a.exe", FileWith(kFullSize, kFourProbes));
  folder.Write(L"b.exe", FileWith(kFullSize, kFourProbes));
  List({L"a.exe", L"b.exe"});
  PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
  Start();
  EXPECT_FALSE(IsWindow(form->SButton2.Handle()));
  EXPECT_EQ(form->Handle(), nullptr);
  // The close was handled at the first probe announcement, before anything
  // was compared.
  EXPECT_EQ(form->SGrid1.Cell(0, 1), L"");
  EXPECT_TRUE(dialogs.Seen().empty());
}

TEST_F(ScanRunTest, CountsAndRowsGoPast65535) {
  // Four probes, each equal to all of 16400 records, give 65600 findings.
  std::vector<int> same(16400, 1);
  WriteBase(BaseOf(same));
  // Hidden, so that the grid does not repaint its scroll bars 65600 times.
  form = std::make_unique<TForm1>(scan::Path(folder.File(L"scan.exe")));
  folder.Write(L"many.exe", FileWith(kFullSize, {{135, 1}, {2000, 1}, {7000, 1}, {10000, 1}}));
  List({L"many.exe"});
  Start();
  EXPECT_EQ(Panel(1), L"65\u00A0600");
  EXPECT_EQ(form->SGrid1.RowCount(), 65601);
  EXPECT_EQ(RowAt(65600).name, L"many.exe");
}

}  // namespace
}  // namespace testing_ui
