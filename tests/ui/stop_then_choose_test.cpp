// Esc stops what runs when it is pressed, and only that: files or a folder
// dropped right after it, before the scan or the listing has come to its
// next step, are listed. (Found by the monkey: the drop's listing took the
// stop as its own, and the dropped files were lost without a word.)
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "window_fixture.h"

namespace testing_ui {
namespace {

class StopThenChooseTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteBase(BaseOf({1}));
    // A scan long enough to be stopped: 300 files too small to probe.
    for (int i = 0; i < 300; ++i) {
      small_.push_back(folder.File(L"small" + std::to_wstring(100 + i) + L".exe"));
      folder.Write(small_.back(), FileWith(60, {}));
    }
    // A listing long enough to be stopped: 200 folders.
    for (int i = 0; i < 200; ++i) {
      folder.Write(L"tree\\d" + std::to_wstring(100 + i) + L"\\f.exe", FileWith(60, {}));
    }
    folder.Write(L"dropped\\a.exe", FileWith(60, {}));
    folder.Write(L"dropped\\b.dll", FileWith(60, {}));
    StartProgram();
  }

  // Presses Esc and drops `paths` at once, and the window handles both
  // there and then, as when its pump comes due: the drop comes right after
  // the stop, in the same round of events, while the scan or the listing
  // still runs.
  void EscThenDrop(const std::vector<std::wstring>& paths) {
    PostKey(form->ListBox2.Handle(), VK_ESCAPE);
    PostDrop(paths);
    Pump();
  }

  std::vector<std::wstring> small_;
};

TEST_F(StopThenChooseTest, WhatIsDroppedRightAfterEscIsListed) {
  const std::vector<std::wstring> droppedFiles = {folder.File(L"dropped\\a.exe"),
                                                  folder.File(L"dropped\\b.dll")};
  struct Case {
    const char* name;
    bool duringListing;  // else during a scan
    std::vector<std::wstring> drop;
  };
  const Case cases[] = {
      {"files, on a scan", false, droppedFiles},
      {"a folder, on a scan", false, {folder.File(L"dropped")}},
      {"files, on a listing", true, droppedFiles},
      {"a folder, on a listing", true, {folder.File(L"dropped")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->ListBox2.SetItems(small_);
    int steps = 0;
    std::function<void()> atStep = [&] { EscThenDrop(c.drop); };
    if (c.duringListing) {
      // Label2 names each folder as it is listed.
      const OnMessage named(form->Label2.Handle(), WM_SETTEXT, [&](WPARAM, LPARAM) {
        if (++steps == 50) atStep();
      });
      form->ListFiles({folder.File(L"tree")});
    } else {
      form->SetTaskbarButton(std::make_unique<ProgressHook>([&](std::uint64_t, std::uint64_t) {
        if (++steps == 50) atStep();
      }));
      Click(form->SButton2);
      form->SetTaskbarButton(std::make_unique<ProgressHook>([](std::uint64_t, std::uint64_t) {}));
      EXPECT_EQ(form->Label2.Text().rfind(L"Остановлено: проверено ", 0), 0u) << "the scan was stopped";
    }
    Pump();
    ASSERT_GE(steps, 50);
    const std::vector<std::wstring> listed = Shown(form->ListBox2);
    EXPECT_TRUE(listed == droppedFiles)
        << "the list has " << listed.size() << " entries, the dropped files are " << droppedFiles.size();
    EXPECT_TRUE(form->SButton2.Enabled());
  }
}

}  // namespace
}  // namespace testing_ui
