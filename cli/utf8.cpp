/*
 * Converts text one code point at a time: DecodeUtf8 reads one and moves the position, and an
 * appender writes it in the target encoding. Utf8ToUtf16 and ValidUtf8 are the same loop with
 * different appenders, while Utf16ToUtf8 joins surrogate pairs itself. The loops end because the
 * decoder consumes at least one byte per call, even on broken input.
 */
#include "cli/utf8.h"

#include <cstdint>

namespace scancli {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Does not check `c`: callers pass no surrogates and nothing above U+10FFFF. U+041F takes the
// two-byte branch: 0xC0 | 0x10 and 0x80 | 0x1F give D0 9F.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // U+1F600 leaves 0xF600, whose upper ten bits 0x3D and lower ten 0x200 give D83D DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

// Decodes one code point of UTF-8 at `pos` and advances past it. Follows the
// Unicode recommendation for invalid input: the longest valid prefix of a
// broken sequence is replaced by one U+FFFD, and decoding resumes after it.
char32_t DecodeUtf8(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  // Needs `pos` inside the text. The lead byte is consumed before any test, so failures advance
  // too.
  const std::uint8_t lead = byte(pos++);
  if (lead < 0x80) return lead;

  std::size_t length;
  char32_t c;
  std::uint8_t low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2; c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3; c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4; c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    // Continuation bytes, C0 and C1 (which could only start overlong forms) and F5 to FF cannot
    // begin a sequence.
    return kReplacement;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (pos >= text.size()) return kReplacement;
    const std::uint8_t b = byte(pos);
    // The offending byte stays unread and is tried as the next lead: E2 82 41 gives U+FFFD, then
    // "A".
    if (b < low || b > high) return kReplacement;
    // The narrowed range holds for the second byte only; in E0 A0 80 (U+0800) the third would
    // otherwise be refused.
    low = 0x80;
    high = 0xBF;
    c = (c << 6) | (b & 0x3F);
    ++pos;
  }
  return c;
}

}  // namespace

std::optional<char32_t> DecodeUtf8At(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  const char32_t c = DecodeUtf8(text, pos);
  // A genuine U+FFFD in the text decodes to the same value as an error, so the bytes consumed
  // decide which it was.
  if (c == kReplacement && text.substr(start, pos - start) != "\xEF\xBF\xBD") return std::nullopt;
  return c;
}

bool IsInvisibleControl(char32_t c) {
  // Tab, CR and LF fall under the first test and count as controls too.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    // A high surrogate at the end of the text, or before anything but a low one, falls to the next
    // branch, which replaces that single unit and leaves the following one to be read by itself.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) AppendUtf16(out, DecodeUtf8(text, pos));
  return out;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) AppendUtf8(out, DecodeUtf8(text, pos));
  return out;
}

std::size_t CodePointCount(std::string_view utf8) {
  std::size_t count = 0;
  // Counts the bytes that are not continuation bytes: D0 9F 41 gives 2.
  for (const char c : utf8) count += (static_cast<std::uint8_t>(c) & 0xC0) != 0x80;
  return count;
}

}  // namespace scancli
