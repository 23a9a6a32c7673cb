#include "cli/progress.h"

#include <algorithm>
#include <string>

#include "cli/utf8.h"
#include "scan/account_texts.h"

namespace scancli {

ProgressLine::ProgressLine(std::ostream& err, bool enabled, std::size_t total, Clock clock)
    : err_(err), enabled_(enabled), total_(total), clock_(std::move(clock)) {
  if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

void ProgressLine::Update(std::size_t done) {
  if (!enabled_) return;
  const auto now = clock_();
  if (everDrawn_ && now - lastDrawn_ < kInterval) return;
  // "Пройдено", not "Проверено": a file whose turn is over may not have
  // been checked, and the summary's "Проверено:" counts only those that were.
  const std::string text =
      "scancli: Пройдено: " + scan::Grouped(done) + " из " + scan::Grouped(total_);
  const std::size_t width = CodePointCount(text);
  // Carriage return and overwrite, padded to the widest text drawn so far
  // (Clear keeps that width), so that no tail of an earlier, longer line is
  // left on the screen whatever was drawn or cleared in between.
  err_ << '\r' << text;
  if (width < width_) err_ << std::string(width_ - width, ' ');
  err_ << std::flush;
  width_ = std::max(width, width_);
  drawn_ = everDrawn_ = true;
  lastDrawn_ = now;
}

void ProgressLine::Clear() {
  if (!drawn_) return;
  // Blanks rather than an escape sequence: a Windows console may not
  // understand escape sequences.
  err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  drawn_ = false;
}

}  // namespace scancli
