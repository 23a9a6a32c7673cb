// Under Wine, end to end: a share that stopped answering, played by a FUSE
// file system the test mounts (stuck_share.py, over Debian's fuse3 and
// python3-fusepy), whose file's reads do not return until the test lets
// them. The window scans a list that starts with that file through the
// system's own file layer: its read waits in the kernel. Meanwhile the
// window answers and paints, Esc ends the scan at once, and the file is on
// the "Не проверено" page; once the read is let go, its thread closes the
// file and ends. (Under Wine the server opens files, so a stuck open would
// stop every Wine process: stuck opens are tested through the file layer's
// seam, in stuck_file_test.cpp.)
#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "scan/threads.h"
#include "linux_side_win32.h"
#include "stuck_user.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

// The first of the list, where nothing is fetched before the scan has begun
// its turn: Esc then reaches the window while that turn waits.
const wchar_t kStuck[] = L"stuck.exe";

// Waits for a file the share's Linux process makes, watching its folder.
bool Appears(const std::wstring& path) {
  const std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
  scan::testing::FolderWatch watch(folder);
  return watch.Until([&] { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; });
}

class StuckShareTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WriteBase(BaseOf({1}));
    folder.Write(L"a.exe", FileWith(10100, {{135, 1}}));
    folder.Write(L"b.exe", FileWith(10100, {{135, 1}}));
    // The share and its marks, on the Linux side, seen by Wine through Z:.
    const std::wstring root = L"/tmp/scan-stuck-share-" + std::to_wstring(GetCurrentProcessId());
    marks_ = L"Z:" + root;
    std::replace(marks_.begin(), marks_.end(), L'/', L'\\');
    std::filesystem::create_directories(marks_);
    std::wstring command = std::wstring(L"Z:\\bin\\sh -c \"exec /usr/bin/python3 '") + SCAN_STUCK_SHARE +
                           L"' '" + root + L"/mnt' '" + root + L"' >'" + root + L"/log' 2>&1\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &process));
    // Wine may end the process it hands back before the program ends: the
    // share tells of itself through its marks.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    started_ = true;
    ASSERT_TRUE(Appears(Mark(L"mounted"))) << "the share did not mount: see " << Mark(L"log");
  }

  void TearDown() override {
    if (started_) {
      Make(L"stop");
      Appears(Mark(L"ended"));
    }
    std::error_code ignored;
    std::filesystem::remove_all(marks_, ignored);
    WindowTest::TearDown();
  }

  std::wstring Mark(const wchar_t* name) const { return marks_ + L"\\" + name; }
  void Make(const wchar_t* name) const {
    CloseHandle(CreateFileW(Mark(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  }
  std::wstring Shared(const wchar_t* name) const { return marks_ + L"\\mnt\\" + name; }

  std::wstring marks_;
  bool started_ = false;
};

TEST_F(StuckShareTest, TheWindowAnswersWhileAReadDoesNotReturnAndEscLeavesTheFileUnchecked) {
  StartProgram();
  form->ListBox2.SetItems({Shared(kStuck), folder.File(L"a.exe"), folder.File(L"b.exe")});
  StuckUser user(*form);
  StuckUser::Seen seen;
  std::thread userThread([&] {
    seen = user.Play(
        StuckUser::Act::Esc, [&] { return Appears(Mark(L"blocked")); },
        [&] { return GetFileAttributesW(Mark(L"release").c_str()) == INVALID_FILE_ATTRIBUTES; });
    // A window that waits in the read itself would never end its scan.
    if (!seen.ended) Make(L"release");
  });
  Click(form->SButton2);
  userThread.join();
  StuckUser::ExpectAnsweredAndEnded(seen);

  EXPECT_EQ(form->Label2.Text(), L"Остановлено: проверено 0 из 3");
  EXPECT_EQ(TabTexts(form->PageControl1), (std::vector<std::wstring>{L"Отчет", L"Не проверено (1)"}));
  ASSERT_EQ(form->SGrid2.RowCount(), 2);
  EXPECT_EQ(form->SGrid2.Cell(0, 1), kStuck);
  EXPECT_EQ(form->SGrid2.Cell(2, 1), L"файл не ответил: проверка остановлена");
  EXPECT_EQ(form->SGrid1.Cell(0, 1), L"");  // nothing after it was compared

  // Let go, the read returns; its thread closes the file and ends.
  Make(L"release");
  scan::WaitUntilThreadsLetGoHaveEnded();
  EXPECT_EQ(scan::ThreadsLetGo(), 0u);
}

}  // namespace
}  // namespace testing_ui
