#pragma once
// The progress line on standard error ("scancli: Проверено: 12 из 40"), shown only
// when standard error is a terminal, and redrawn at most ten times a second
// so that a fast scan does not spend its time drawing.

#include <chrono>
#include <cstddef>
#include <functional>
#include <ostream>

namespace scancli {

class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  static constexpr std::chrono::milliseconds kInterval{100};

  // `enabled` false makes every call a no-op (standard error is not a
  // terminal). `clock` is steady_clock::now unless a test passes its own.
  ProgressLine(std::ostream& err, bool enabled, std::size_t total, Clock clock = {});

  // `done` files of the total have had their turn. Draws the line if it was
  // never drawn or the last drawing is at least kInterval old.
  void Update(std::size_t done);

  // Erases the line, if shown, so that other output starts on a clean line:
  // blanks as wide as the widest text drawn so far.
  void Clear();

 private:
  std::ostream& err_;
  const bool enabled_;
  const std::size_t total_;
  Clock clock_;
  bool drawn_ = false;          // whether the line is on the screen now
  bool everDrawn_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
  std::size_t width_ = 0;       // of the widest text drawn, in characters
};

}  // namespace scancli
