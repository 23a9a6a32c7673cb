#include "cli/progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace scancli {
namespace {

using std::chrono::milliseconds;
using Time = std::chrono::steady_clock::time_point;

class ProgressLineTest : public ::testing::Test {
 protected:
  ProgressLine Make(bool enabled) {
    return ProgressLine(err_, enabled, 40, [this] { return now_; });
  }
  std::ostringstream err_;
  Time now_{milliseconds(5000)};
};

TEST_F(ProgressLineTest, SilentWhenNotATerminal) {
  ProgressLine line = Make(false);
  line.Update(1);
  line.Clear();
  EXPECT_EQ(err_.str(), "");
}

TEST_F(ProgressLineTest, RedrawsAtMostTenTimesASecond) {
  ProgressLine line = Make(true);
  line.Update(1);                 // first update is always drawn
  now_ += milliseconds(99);
  line.Update(2);                 // too soon
  now_ += milliseconds(1);
  line.Update(3);                 // 100 ms after the last drawing
  now_ += milliseconds(50);
  line.Update(4);                 // too soon again
  EXPECT_EQ(err_.str(), "\rscancli: Пройдено: 1 из 40\rscancli: Пройдено: 3 из 40");
}

TEST_F(ProgressLineTest, ClearBlanksTheLineOnceAndPaddingCoversLongerText) {
  ProgressLine line = Make(true);
  line.Clear();                   // nothing shown yet: nothing to erase
  line.Update(9);
  line.Clear();
  line.Clear();                   // already erased
  const std::string blank = "\r" + std::string(26, ' ') + "\r";
  EXPECT_EQ(err_.str(), "\rscancli: Пройдено: 9 из 40" + blank);
}

// Clear keeps the width of the widest text drawn, so the next line is padded
// to cover it and the next blanking covers it too.
TEST_F(ProgressLineTest, AfterClearAShorterTextIsPaddedToTheWidestDrawn) {
  ProgressLine line = Make(true);
  line.Update(10);                // 27 characters
  line.Clear();
  now_ += milliseconds(100);
  line.Update(9);                 // 26 characters
  line.Clear();
  const std::string blank = "\r" + std::string(27, ' ') + "\r";
  EXPECT_EQ(err_.str(), "\rscancli: Пройдено: 10 из 40" + blank + "\rscancli: Пройдено: 9 из 40 " + blank);
}

// Numbers are written as everywhere else either program shows them, and a
// no-break space is one character of the line's width.
TEST_F(ProgressLineTest, NumbersAreGroupedAsEverywhere) {
  ProgressLine line(err_, true, 75041, [this] { return now_; });
  line.Update(3536);
  line.Clear();
  const std::string blank = "\r" + std::string(34, ' ') + "\r";
  EXPECT_EQ(err_.str(), "\rscancli: Пройдено: 3\u00A0536 из 75\u00A0041" + blank);
}

}  // namespace
}  // namespace scancli
