/*
 * Escapes text for one-line output, one decoded character at a time; PrintablePath applies this to
 * paths under the platform's backslash rule.
 */
#include "cli/printable.h"

#include "cli/native_text.h"
#include "cli/utf8.h"

namespace scancli {

std::string Printable(std::string_view text, bool escapeBackslash) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    // Moves pos past what it read, also when it returns nothing; the loop's progress and the
    // escaped range [start, pos) depend on that.
    const std::optional<char32_t> c = DecodeUtf8At(text, pos);
    if (c && *c == '\\' && escapeBackslash) {
      out += "\\\\";
    } else if (c && !IsInvisibleControl(*c)) {
      out.append(text, start, pos - start);
    } else {
      // Byte by byte: U+0085, stored as C2 85, becomes "\xc2\x85".
      for (std::size_t i = start; i < pos; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
      }
    }
  }
  return out;
}

std::string PrintablePath(const scan::Path& path) {
  return Printable(ToUtf8(path), !kBackslashIsSeparator);
}

}  // namespace scancli
