// The built scancli as a child process (POSIX only): what reaches the real
// standard streams and the exit status, with the base found beside a copy of
// the executable.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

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
    folder_.Write("x\nfake.exe", FileOf(3000, {{2000, Sig(2)}}));
  }

  // Runs `./scancli ARGS` in the test folder with standard output and error
  // redirected to files (standard output to `outTo` if given); returns the
  // exit status.
  int RunScancli(const std::string& args, const std::string& input = "",
                 const std::string& outTo = "out.txt") {
    const std::string command = "cd '" + dir_.string() + "' && printf '" + input +
                                "' | ./scancli " + args + " >" + outTo + " 2>err.txt";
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
  const std::string hit = "hit.exe: Worm.Win32.DipNet.f FOUND at 2000\n";
  const std::vector<Case> cases = {
      {"clean.exe", "", 0, ""},
      {"clean.exe hit.exe", "", 1, hit},
      {"--list -", "hit.exe\\n", 1, hit},
      {"--base none.vidb hit.exe", "", 2, ""},
      {"--base . hit.exe", "", 2, ""},
      {"--nonsense", "", 2, ""},
      {"nope.exe", "", 2, ""},
      {"clean.exe nope.exe", "", 2, ""},
      // The line is not cut at the NUL: the list is refused.
      {"--list -", "clean.exe\\0hit.exe\\n", 2, ""},
      {"--list - -0", "clean.exe\\0hit.exe\\0", 1, hit},
      {"--list - --null", "x\\nfake.exe\\0", 1,
       "x\\x0afake.exe: Trojan.Win32.PdPinch.f FOUND at 2000\n"},
      {"-q hit.exe", "", 1, hit},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunScancli(c.args, c.input), c.status) << c.args;
    EXPECT_EQ(out_, c.out) << c.args;
    // Standard error is a file here: the summary, never the progress line.
    EXPECT_EQ(err_.find('\r'), std::string::npos) << c.args;
  }
}

// A write to standard output that fails is reported and gives 2, whatever
// was found, in every kind of output; a report with nothing to write cannot
// fail.
TEST_F(ScancliProcessTest, AnUnwritableStandardOutputIsAnError) {
  const std::string failed =
      "scancli: не удалось записать в стандартный вывод: No space left on device\n";
  for (const std::string args : {"hit.exe", "--json hit.exe", "--json clean.exe", "--yara",
                                 "--help", "--version"}) {
    EXPECT_EQ(RunScancli(args, "", "/dev/full"), 2) << args;
    EXPECT_NE(err_.find(failed), std::string::npos) << args << ": " << err_;
  }
  EXPECT_EQ(RunScancli("clean.exe", "", "/dev/full"), 0);
  EXPECT_EQ(err_.find(failed), std::string::npos) << err_;
}

// The reader of the output has gone before anything was written: the tool
// ends without a word, through SIGPIPE as any filter does, or, where that
// signal is ignored, with status 2.
TEST_F(ScancliProcessTest, AClosedPipeEndsQuietly) {
  for (const bool ignoreSigpipe : {false, true}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // nobody will read
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const std::string errPath = (dir_ / "err.txt").string();
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    posix_spawnattr_setflags(&attributes, ignoreSigpipe ? 0 : POSIX_SPAWN_SETSIGDEF);
    const std::string program = (dir_ / "scancli").string();
    const std::string hitPath = (dir_ / "hit.exe").string();
    char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(hitPath.c_str()),
                          nullptr};
    // An ignored signal stays ignored across exec.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv, environ);
    ::sigaction(SIGPIPE, &previous, nullptr);
    ::close(ends[1]);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    int raw = 0;
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    if (ignoreSigpipe) {
      EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 2) << raw;
    } else {
      EXPECT_TRUE(WIFSIGNALED(raw) && WTERMSIG(raw) == SIGPIPE) << raw;
    }
    EXPECT_EQ(Slurp(dir_ / "err.txt"), "") << ignoreSigpipe;
  }
}

// A writer that waits, on a thread of its own, for a reader to open the FIFO
// `fifo`, and then writes "hi" into it, as `echo hi > fifo` does.
class WaitingWriter {
 public:
  explicit WaitingWriter(fs::path fifo) : fifo_(std::move(fifo)) {
    if (::mkfifo(fifo_.c_str(), 0600) != 0) ADD_FAILURE() << "no FIFO " << fifo_;
    thread_ = std::thread([this] { Write(); });
    // The event waited for: the thread is in its open, as the system tells
    // of a thread's call (its number, first in /proc's "syscall"), so that
    // whoever opens the FIFO for reading from now on lets it through.
    while (!InOpen()) std::this_thread::yield();
  }
  WaitingWriter(const WaitingWriter&) = delete;
  WaitingWriter& operator=(const WaitingWriter&) = delete;
  ~WaitingWriter() {
    Received();  // lets it go, if nobody did
    thread_.join();
  }

  // Whether the writer still waits in its open for a reader.
  bool Waiting() const { return !opened_.load(); }

  // Opens the FIFO for reading and reads what the writer writes, if it
  // waits still; "" if it was let through before (its data is lost then).
  std::string Received() {
    if (read_) return "";
    read_ = true;
    // Not waiting for a writer that has gone: a FIFO without one opens at once this way.
    const int fd = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "";
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string got;
    char buffer[64];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, std::size_t(n));
    ::close(fd);
    return got;
  }

 private:
  bool InOpen() const {
    const pid_t tid = tid_.load();
    if (tid == 0) return false;
    std::ifstream call("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return call >> number && number == SYS_openat;
  }

  void Write() {
    // A reader that went away must not end the test's process.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    tid_ = static_cast<pid_t>(::syscall(SYS_gettid));
    const int fd = ::open(fifo_.c_str(), O_WRONLY | O_CLOEXEC);
    opened_ = true;
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t written = ::write(fd, "hi", 2);
    ::close(fd);
  }

  const fs::path fifo_;
  std::atomic<pid_t> tid_{0};
  std::atomic<bool> opened_{false};
  std::thread thread_;
  bool read_ = false;
};

// A FIFO is never opened, named or found in a folder: opening it would let
// a writer that waits for a reader through, its data then lost.
TEST_F(ScancliProcessTest, AFifoIsNeverOpenedItsWriterWaitsOn) {
  fs::create_directory(dir_ / "in");
  folder_.Write("in/hit.exe", FileOf(3000, {{2000, Sig(1)}}));
  WaitingWriter named(dir_ / "fifo.exe"), listed(dir_ / "in" / "fifo.exe");

  EXPECT_EQ(RunScancli("fifo.exe in"), 1);

  EXPECT_EQ(out_, "in/hit.exe: Worm.Win32.DipNet.f FOUND at 2000\n");
  EXPECT_NE(err_.find("scancli: fifo.exe: не проверен: не обычный файл (папка, устройство или канал)\n"),
            std::string::npos)
      << err_;
  EXPECT_TRUE(named.Waiting());
  EXPECT_TRUE(listed.Waiting());
  EXPECT_EQ(named.Received(), "hi");
  EXPECT_EQ(listed.Received(), "hi");
}

// A tree deeper than a path can name (PATH_MAX, 4,096 bytes) is walked and
// its files checked, each reached relative to its folder, and so is such a
// file named; a name longer than any the system keeps is unchecked as too
// long, as a Windows path too long for Windows is.
TEST_F(ScancliProcessTest, ATreeDeeperThanAPathCanNameIsChecked) {
  const std::string level(200, 'd');
  ASSERT_EQ(::mkdir((dir_ / "deep").c_str(), 0700), 0);
  int folder = ::open((dir_ / "deep").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::string relative = "deep";
  for (int i = 0; i < 25 && folder >= 0; ++i) {
    ::mkdirat(folder, level.c_str(), 0700);
    const int below = ::openat(folder, level.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(folder);
    folder = below;
    relative += "/" + level;
  }
  ASSERT_GE(folder, 0);
  const scan::testing::Bytes bytes = FileOf(3000, {{2000, Sig(1)}});
  const int file = ::openat(folder, "deep.exe", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(file, 0);
  ASSERT_EQ(::write(file, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  ::close(file);
  ::close(folder);
  relative += "/deep.exe";
  ASSERT_GT((dir_ / relative).string().size(), std::size_t(PATH_MAX));
  const std::string found = ": Worm.Win32.DipNet.f FOUND at 2000\n";
  const std::string tooLong(300, 'n');

  EXPECT_EQ(RunScancli("-r deep"), 1);
  EXPECT_EQ(out_, relative + found);
  EXPECT_EQ(err_.find("не проверен"), std::string::npos) << err_;
  EXPECT_EQ(RunScancli("'" + (dir_ / relative).string() + "' " + tooLong + ".exe"), 1);
  EXPECT_EQ(out_, (dir_ / relative).string() + found);
  EXPECT_NE(err_.find("scancli: " + tooLong + ".exe: не проверен: путь слишком длинный\n"), std::string::npos)
      << err_;
}

TEST_F(ScancliProcessTest, DefaultBaseIsBesideTheExecutableNotInTheWorkingFolder) {
  fs::create_directory(dir_ / "elsewhere");
  const std::string command = "cd '" + (dir_ / "elsewhere").string() +
                              "' && ../scancli ../hit.exe >../out.txt 2>../err.txt";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  EXPECT_EQ(Slurp(dir_ / "out.txt"), "../hit.exe: Worm.Win32.DipNet.f FOUND at 2000\n");
}

}  // namespace
