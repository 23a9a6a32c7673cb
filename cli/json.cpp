/*
 * Appends JSON fragments to a string the caller owns. AppendJsonPath writes the readable text
 * through AppendJsonString and, where that text would not lead back to the same path, adds the
 * native bytes through Base64.
 */
#include "cli/json.h"

#include <algorithm>
#include <cstdint>

#include "cli/native_text.h"
#include "cli/utf8.h"

namespace scancli {

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    // Moves `pos` past what it read, on failure too, or the loop would not end; `start` keeps the
    // beginning for the copy below.
    const std::optional<char32_t> c = DecodeUtf8At(text, pos);
    if (!c) {
      out += "\xEF\xBF\xBD";
      continue;
    }
    switch (*c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (IsInvisibleControl(*c)) {
          out += "\\u";
          // Four hex digits, highest first: U+001B gives 0, 0, 1, b.
          for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(*c >> shift) & 0xF];
        } else {
          out.append(text, start, pos - start);
        }
    }
  }
  out += '"';
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // `n` bytes fill n + 1 digits and the rest is padding: the single byte 41 makes the group
      // 410000, hence "QQ==".
      out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

void AppendJsonPath(std::string& out, std::string_view key, const scan::Path& path) {
  out += '"';
  // The key goes in unescaped, so it must hold nothing that JSON escapes.
  out += key;
  out += "\":";
  AppendJsonString(out, ToUtf8(path));
  if (ConvertsExactly(path.native())) return;
  out += ",\"";
  out += key;
  out += "_bytes\":\"" + Base64(NativeBytes(path.native())) + '"';
}

}  // namespace scancli
