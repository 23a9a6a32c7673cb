// A thousand impatient users: a seeded random user plays against the real
// window, and what the window shows is held against the literal check of
// the files on disk. SCAN_MONKEY_SEED replays a seed; SCAN_MONKEY_ACTIONS
// sets how many actions (a short run by default, a long one for a night).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>

#include "monkey_run.h"
#include "ui/vcl/application.h"

namespace testing_ui {
namespace {

constexpr std::uint64_t kShortRun = 500;

std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : otherwise;
}

std::uint64_t FreshSeed() {
  return std::uint64_t(std::chrono::system_clock::now().time_since_epoch().count()) % 1000000007u;
}

TEST(MonkeyTest, ASeededRandomUserFindsTheWindowTruthfulAtEveryStep) {
  vcl::Application().Initialize();
  const std::uint64_t seed = FromEnvironment("SCAN_MONKEY_SEED", FreshSeed());
  const std::uint64_t actions = FromEnvironment("SCAN_MONKEY_ACTIONS", kShortRun);
  // Printed first, so that a crash still tells which seed to replay.
  std::cout << "monkey: seed " << seed << ", " << actions << " actions (SCAN_MONKEY_SEED="
            << seed << " replays it)" << std::endl;
  SCOPED_TRACE("SCAN_MONKEY_SEED=" + std::to_string(seed));

  MonkeyTree tree;
  ASSERT_TRUE(tree.Held()) << "another process could not hold the held files";
  MonkeyRun run(seed, actions, tree);
  run.Play();

  const MonkeyFigures& f = run.Figures();
  std::cout << "monkey: " << f.actions << " actions: " << f.atIdle << " at idle moments, "
            << f.landed << " during scans and listings, " << f.unlanded
            << " meant for work that had ended, " << f.blocked << " while a dialog was up\n"
            << "monkey: scans " << f.scansCompleted << " completed, " << f.scansStopped
            << " stopped by Esc, " << f.scansClosed << " ended by a close; " << f.listings
            << " listings of " << f.drops << " drops and the command lines, dialogs "
            << f.dialogsChosen << " answered and " << f.dialogsCancelled
            << " cancelled; " << f.windows << " windows\n"
            << "monkey: during listings " << f.dialogsDuringListings << " dialogs and "
            << f.startsDuringListings << " F5; " << f.emptyListings
            << " times Label2 said the folders held nothing to check\n"
            << "monkey: longest wait for an answer " << f.longestAnswer.count()
            << " ms; committed memory " << f.firstBytes / 1024 << " KiB at first, "
            << f.peakBytes / 1024 << " KiB at most, " << f.lastBytes / 1024
            << " KiB at the end; heap in use between windows " << f.heapFirst / 1024 << " KiB at first, "
            << f.heapLast / 1024 << " KiB at the end; " << f.gdiObjects << " GDI and "
            << f.userObjects << " window objects at most\n";
  EXPECT_GT(f.scansCompleted, 0u);
}

}  // namespace
}  // namespace testing_ui
