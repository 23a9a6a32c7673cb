/*
 * Reduces timed runs to a median with its extremes, and compares two series round by round. Of and
 * Ratio gather times into a vector and leave sorting to SpreadOf, which works on its own copy.
 */
#include "bench_stats.h"

#include <algorithm>

namespace bench {

Spread SpreadOf(std::vector<double> values) {
  Spread s;
  s.runs = values.size();
  if (values.empty()) return s;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  // Needs the sort above: with 4 values this averages elements 1 and 2, with 5 it takes element 2.
  s.median = values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
  s.min = values.front();
  s.max = values.back();
  return s;
}

void Timings::Add(const std::string& series, int round, double seconds) {
  // A repeated series and round overwrites the earlier time.
  runs_[series][round] = seconds;
}

std::map<int, double> Timings::Rounds(const std::string& series) const {
  const auto found = runs_.find(series);
  return found == runs_.end() ? std::map<int, double>() : found->second;
}

Spread Timings::Of(const std::string& series) const {
  std::vector<double> values;
  for (const auto& [round, seconds] : Rounds(series)) values.push_back(seconds);
  return SpreadOf(std::move(values));
}

std::optional<Spread> Timings::Ratio(const std::string& a, const std::string& b, double aCost,
                                     double bCost, double aScale, double bScale) const {
  const auto as = runs_.find(a);
  const auto bs = runs_.find(b);
  if (as == runs_.end() || bs == runs_.end()) return std::nullopt;
  std::vector<double> ratios;
  for (const auto& [round, aSeconds] : as->second) {
    const auto other = bs->second.find(round);
    if (other == bs->second.end()) continue;
    const double denominator = (other->second - bCost) / bScale;
    // With default scales, 5 s against 3 s and costs of 1 s give 4 / 2 = 2.
    if (denominator > 0) ratios.push_back(((aSeconds - aCost) / aScale) / denominator);
  }
  if (!ratios.empty()) return SpreadOf(std::move(ratios));
  // Also reached when rounds are shared but none left a positive denominator.
  const double denominator = (Of(b).median - bCost) / bScale;
  if (as->second.empty() || bs->second.empty() || denominator <= 0) return std::nullopt;
  const double ratio = ((Of(a).median - aCost) / aScale) / denominator;
  return Spread{0, ratio, ratio, ratio};
}

}  // namespace bench
