// The built scancli as a child process (POSIX only): what reaches the real
// standard streams and the exit status, with the base found beside a copy of
// the executable.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli_fixtures.h"
#include "scan_fixtures.h"

namespace {

namespace fs = std::filesystem;
using scan::testing::BaseOf;
using scan::testing::FileOf;
using scan::testing::Sig;
using scancli::testing::TempFolder;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ScancliProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(SCANCLI_EXECUTABLE, dir_ / "scancli");
    folder_.Write("base.vidb", BaseOf({Sig(1), Sig(2)}));
    folder_.Write("hit.exe", FileOf(3000, {{2000, Sig(1)}}));
    folder_.Write("clean.exe", FileOf(3000));
  }

  // Runs `./scancli ARGS` in the test folder with standard output and error
  // redirected to files; returns the exit status.
  int RunScancli(const std::string& args, const std::string& input = "") {
    const std::string command = "cd '" + dir_.string() + "' && printf '" + input +
                                "' | ./scancli " + args + " >out.txt 2>err.txt";
    const int raw = std::system(command.c_str());
    out_ = Slurp(dir_ / "out.txt");
    err_ = Slurp(dir_ / "err.txt");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  const TempFolder folder_{"scancli-process-test"};
  const fs::path& dir_ = folder_.path();
  std::string out_, err_;
};

TEST_F(ScancliProcessTest, ExitStatusesAndStreams) {
  struct Case {
    std::string args, input;
    int status;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"clean.exe", "", 0, ""},
      {"clean.exe hit.exe", "", 1, "hit.exe: Worm.Win32.DipNet.f FOUND\n"},
      {"--list -", "hit.exe\\n", 1, "hit.exe: Worm.Win32.DipNet.f FOUND\n"},
      {"--base none.vidb hit.exe", "", 2, ""},
      {"--nonsense", "", 2, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunScancli(c.args, c.input), c.status) << c.args;
    EXPECT_EQ(out_, c.out) << c.args;
    // Standard error is a file here: the summary, never the progress line.
    EXPECT_EQ(err_.find('\r'), std::string::npos) << c.args;
  }
}

TEST_F(ScancliProcessTest, DefaultBaseIsBesideTheExecutableNotInTheWorkingFolder) {
  fs::create_directory(dir_ / "elsewhere");
  const std::string command = "cd '" + (dir_ / "elsewhere").string() +
                              "' && ../scancli ../hit.exe >../out.txt 2>../err.txt";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(Slurp(dir_ / "out.txt"), "../hit.exe: Worm.Win32.DipNet.f FOUND\n");
}

}  // namespace
