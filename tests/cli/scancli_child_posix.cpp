/*
 * Spawns scancli with its standard streams redirected by file actions, waits for it to end, then
 * reads back what it wrote. Output goes through files rather than pipes, so the child cannot block
 * on a full pipe while the parent waits.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "scancli_child.h"
#include "temp_folder.h"

extern char** environ;

namespace scancli::testing {
namespace {

// A file that cannot be opened gives an empty string, as when the spawn failed before creating it.
std::string Slurp(const scan::Path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ChildRun RunScancliChild(const std::vector<NativeString>& args, const scan::Path& current) {
  const scan::testing::TempFolder streams("scancli-child");
  const std::string out = streams.File("out.txt"), err = streams.File("err.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Actions run in the order added, so the opens above resolve before the folder changes.
  posix_spawn_file_actions_addchdir_np(&actions, current.c_str());
  std::vector<char*> argv{const_cast<char*>(SCANCLI_EXECUTABLE)};
  for (const NativeString& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ChildRun run;
  pid_t child = 0;
  const int spawned = posix_spawn(&child, SCANCLI_EXECUTABLE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int raw = 0;
  // Death by a signal leaves status at -1; exit(3) gives 3.
  if (spawned == 0 && ::waitpid(child, &raw, 0) == child && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  run.out = Slurp(out);
  run.err = Slurp(err);
  return run;
}

}  // namespace scancli::testing
