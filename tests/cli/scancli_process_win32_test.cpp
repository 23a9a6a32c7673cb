// The built scancli.exe as a child process on Windows: a reader that closed
// its end of the pipe before the report came is the reader's normal end, met
// without a word.

#include <gtest/gtest.h>

#include "cli_fixtures.h"
#include "scan_fixtures.h"
#include "scancli_child.h"

namespace scancli::testing {
namespace {

using scan::testing::BaseOf;
using scan::testing::FileOf;
using scan::testing::Sig;

TEST(ScancliProcessTest, AClosedPipeEndsQuietly) {
  const TempFolder folder("scancli-process-test");
  folder.Write("base.vidb", BaseOf({Sig(1), Sig(2)}));
  folder.Write("hit.exe", FileOf(3000, {{2000, Sig(1)}}));

  const ChildRun run = RunScancliChildIntoClosedPipe({L"--base", L"base.vidb", L"hit.exe"}, folder.path());

  EXPECT_EQ(run.err, "");
  // Windows has no SIGPIPE to end it: the report did not reach its reader.
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace scancli::testing
