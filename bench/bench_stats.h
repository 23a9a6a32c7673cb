#pragma once
// The figures of one benchmark run: every timed run is kept with its round,
// and summaries are taken over the rounds, so that a ratio between two tools
// is always the median of ratios measured in the same round.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

struct Spread {
  std::size_t runs = 0;
  double median = 0;
  double min = 0;
  double max = 0;
};

// The median, least and greatest of `values`; zero runs when empty.
Spread SpreadOf(std::vector<double> values);

// Timed runs keyed by series (a tool on a kit, e.g. "scancli/b") and round.
class Timings {
 public:
  void Add(const std::string& series, int round, double seconds);

  // Seconds by round; empty for a series never run.
  std::map<int, double> Rounds(const std::string& series) const;
  Spread Of(const std::string& series) const;

  // a / b over the rounds in which both ran, after subtracting a fixed cost
  // from each side and dividing each by its own scale (e.g. files per kit).
  // When no round has both, the ratio of their medians, with zero runs.
  // Empty when either never ran.
  std::optional<Spread> Ratio(const std::string& a, const std::string& b, double aCost = 0,
                              double bCost = 0, double aScale = 1, double bScale = 1) const;

 private:
  std::map<std::string, std::map<int, double>> runs_;
};

}  // namespace bench
