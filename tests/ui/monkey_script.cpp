#include "monkey_script.h"

#include <iterator>

namespace testing_ui {

namespace {

struct Weighted {
  Act act;
  std::uint32_t idle;    // weight at an idle moment
  std::uint32_t during;  // weight while something runs
};

// Starting and stopping are the most frequent; the rest is what a user
// does meanwhile.
constexpr Weighted kActs[] = {
    {Act::Start, 10, 3},      {Act::StartKey, 10, 4},  {Act::Stop, 3, 16},
    {Act::Browse, 2, 2},      {Act::BrowseKey, 2, 3},  {Act::Drop, 12, 9},
    {Act::Close, 2, 3},       {Act::Resize, 3, 4},     {Act::ShowState, 2, 2},
    {Act::GridScroll, 4, 4},  {Act::GridWheel, 2, 2},  {Act::GridClick, 4, 3},
    {Act::GridDrag, 2, 2},    {Act::MoveKey, 4, 3},    {Act::SelectAll, 3, 2},
    {Act::Copy, 3, 2},        {Act::ContextMenu, 3, 2}, {Act::PageKey, 4, 3},
    {Act::TabClick, 2, 2},    {Act::FocusKey, 3, 2},   {Act::ListClick, 2, 2},
    {Act::FormScroll, 1, 1},  {Act::DropThenBrowse, 3, 2}, {Act::DropThenStart, 2, 1},
};

bool StartsWork(Act act) {
  return act == Act::Start || act == Act::StartKey || act == Act::Drop || act == Act::Close ||
         act == Act::Browse || act == Act::BrowseKey || act == Act::DropThenBrowse ||
         act == Act::DropThenStart;
}

}  // namespace

std::uint32_t MonkeyScript::Random::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return std::uint32_t((z ^ (z >> 31)) >> 16);
}

MonkeyScript::MonkeyScript(std::uint64_t seed)
    : steps_(seed), dialogs_(seed ^ 0xD1A1060000000001ull), menus_(seed ^ 0x3E4B000000000002ull) {}

Action MonkeyScript::Draw(bool idle) {
  std::uint32_t total = 0;
  for (const Weighted& w : kActs) total += idle ? w.idle : w.during;
  std::uint32_t pick = steps_.Below(total);
  Action action;
  for (const Weighted& w : kActs) {
    const std::uint32_t weight = idle ? w.idle : w.during;
    if (pick < weight) {
      action.act = w.act;
      break;
    }
    pick -= weight;
  }
  if (!idle) {
    // Mostly early in what runs, sometimes deep into a long scan.
    const std::uint32_t reach[] = {8, 60, 600, 3000};
    const std::uint32_t band = steps_.Below(100);
    action.tick = 1 + steps_.Below(reach[band < 50 ? 0 : band < 80 ? 1 : band < 95 ? 2 : 3]);
  }
  action.a = steps_.Next();
  action.b = steps_.Next();
  action.c = steps_.Next();
  return action;
}

Episode MonkeyScript::Next() {
  Episode episode;
  episode.idle = Draw(true);
  // After an action that may start a scan, a listing or a dialog, up to
  // four things happen while it runs; after others, now and then one.
  const std::uint32_t most = StartsWork(episode.idle.act) ? 5 : steps_.Chance(20) ? 2 : 1;
  const std::uint32_t count = steps_.Below(most);
  for (std::uint32_t i = 0; i < count; ++i) episode.during.push_back(Draw(false));
  return episode;
}

}  // namespace testing_ui
