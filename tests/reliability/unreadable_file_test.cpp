// A file its owner may not read, scanned by another, unprivileged user: it is
// skipped without a word and the scan goes on. The superuser reads every
// file, so as root the scan runs in a child process that has become "nobody".

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "scratch.h"

namespace scan::reliability {
namespace {

using Kind = ScanEnd;

// Runs `job` as an unprivileged user and returns what it printed.
template <typename Job>
std::string AsUnprivileged(Job job) {
  if (::geteuid() != 0) return job();
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return "no user nobody";
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    const bool dropped = ::setgroups(0, nullptr) == 0 && ::setgid(nobody->pw_gid) == 0 &&
                         ::setuid(nobody->pw_uid) == 0;
    const std::string said = dropped ? job() : "could not become nobody";
    const bool written = ::write(out[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    ::_exit(written ? 0 : 1);
  }
  ::close(out[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return said;
}

TEST(UnreadableFileTest, IsSkippedAndTheScanGoesOn) {
  ScratchDir dir("unreadable");
  const Path base = dir.WriteBase();
  const Path secret = dir.WriteInfected("secret.exe");
  const Path open = dir.WriteInfected("open.exe");
  ::chmod(secret.c_str(), 0);

  const std::string said = AsUnprivileged([&] {
    const Scanned s = ScanList({secret, open}, base);
    std::string text;
    for (const std::string& e : s.events) text += e + "\n";
    return text + "outcome " + std::to_string(static_cast<int>(s.outcome.end)) + " " +
           std::to_string(s.outcome.findings);
  });

  std::string expected = SkippedLine(secret, kAccessDenied) + "\n";
  for (const std::string& e : InfectedLines(open)) expected += e + "\n";
  expected += "outcome " + std::to_string(static_cast<int>(Kind::Completed)) + " 4";
  EXPECT_EQ(said, expected);
}

}  // namespace
}  // namespace scan::reliability
