// Start-up: the base beside the program is measured before the window is
// shown, or reported missing in a message box that comes first.

#include <functional>
#include <stdexcept>

#include "scan/signature_base.h"
#include "ui/vcl/application.h"
#include "window_fixture.h"

namespace testing_ui {
namespace {

using StartupTest = WindowTest;

// No base is written before the start. The window's visibility is noted with the box, which is how
// the order of the two is proved.
TEST_F(StartupTest, MissingBaseIsReportedBeforeTheWindowAppears) {
  StartProgram();

  ASSERT_EQ(dialogs.Seen().size(), 1u);
  const SeenDialog& box = dialogs.Seen()[0];
  EXPECT_EQ(box.text, L"Файл " + folder.WithSeparator() + L"base.vidb не найден.");
  EXPECT_EQ(box.title, vcl::Application().Title());
  EXPECT_FALSE(box.hasIcon);
  EXPECT_FALSE(box.mainWindowVisible);

  EXPECT_EQ(AppDir.native(), folder.WithSeparator());
  EXPECT_EQ(BaseRecordCount, 0u);
  // The panel stays blank, unlike for an empty base, which shows a count of 0.
  EXPECT_EQ(form->SBar1.PanelText(0), L"");
  EXPECT_TRUE(form->SButton2.Enabled());
}

// A record is 20 bytes and a remainder is not counted: 19 bytes give 0 and 45 give 2. A base of 0
// bytes exists, so it brings no message box.
TEST_F(StartupTest, StatusBarShowsTheWholeRecordsOfTheBase) {
  const struct {
    std::size_t bytes;
    const wchar_t* panel;
  } cases[] = {{0, L"В базе: 0"}, {19, L"В базе: 0"}, {45, L"В базе: 2"}, {100, L"В базе: 5"},
               {120, L"В базе: 6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteBase(std::vector<std::uint8_t>(c.bytes, 0x5A));
    StartProgram();
    EXPECT_TRUE(dialogs.Seen().empty());
    EXPECT_EQ(form->SBar1.PanelText(0), c.panel);
    EXPECT_EQ(BaseRecordCount, c.bytes / 20);
    // Closes this window before the next case replaces the base and starts again.
    form.reset();
  }
}

// Covers an exception with a message, whose text is shown, and a thrown int, which has none and
// gets the fixed text.
TEST_F(StartupTest, ErrorsThatEscapeAHandlerAreShownInTheErrorBoxWhateverTheirType) {
  WriteBase(BaseOf({1}));
  StartProgram();
  const struct {
    const char* what;
    std::function<void()> thrown;
    const wchar_t* text;
  } cases[] = {
      {"a standard error", [] { throw std::runtime_error("Disk full."); }, L"Disk full."},
      {"anything else", [] { throw 42; }, vcl::TApplication::kUnexpectedError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The boxes of earlier cases stay in the list, so the check is for one more than before.
    const std::size_t seen = dialogs.Seen().size();
    form->SpeedButton1.OnClick = c.thrown;
    Click(form->SpeedButton1);  // the handler runs inside the window's message dispatch
    ASSERT_EQ(dialogs.Seen().size(), seen + 1);
    EXPECT_EQ(dialogs.Seen().back().text, c.text);
    EXPECT_TRUE(dialogs.Seen().back().hasIcon);
    EXPECT_EQ(dialogs.Seen().back().title, vcl::Application().Title());
  }
}

// The cases also show that a drive colon ends the folder part, that Cyrillic is lower-cased too,
// that the first character keeps its case, and that a name without a dot is used whole.
TEST(ApplicationTitle, IsTheExecutableNameCutAtItsFirstDotAndLowerCasedAfterItsFirstCharacter) {
  const struct {
    const wchar_t* path;
    const wchar_t* title;
  } cases[] = {
      {L"C:\\Tools\\SCAN.EXE", L"Scan"},
      {L"Z:\\work\\scan.exe", L"scan"},
      {L"D:My.Tool.exe", L"My"},
      {L"C:\\ПРОВЕРКА.EXE", L"Проверка"},
      {L"C:\\bin\\NoExt", L"Noext"},
      {L"C:\\bin\\x.exe", L"x"},
  };
  for (const auto& c : cases) EXPECT_EQ(vcl::TitleFromExecutable(c.path), c.title) << c.path;
}

}  // namespace
}  // namespace testing_ui
