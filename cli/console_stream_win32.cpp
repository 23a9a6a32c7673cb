#include "cli/console_stream_win32.h"

#include "cli/utf8.h"

namespace scancli {
namespace {

// The length of the part of `text` that ends on a whole UTF-8 sequence.
std::size_t CompletePrefix(const std::string& text) {
  std::size_t end = text.size();
  // Step back over at most three continuation bytes to the lead byte.
  std::size_t i = end;
  while (i > 0 && end - i < 4 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i;
  if (i == 0) return end;
  const unsigned char lead = static_cast<unsigned char>(text[i - 1]);
  const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return end - (i - 1) < need ? i - 1 : end;
}

}  // namespace

ConsoleStreamBuf::ConsoleStreamBuf(HANDLE handle) : handle_(handle) {
  DWORD mode;
  isConsole_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
               ::GetConsoleMode(handle_, &mode) != 0;
}

ConsoleStreamBuf::~ConsoleStreamBuf() { Flush(); }

ConsoleStreamBuf::int_type ConsoleStreamBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  pending_ += traits_type::to_char_type(c);
  if (c == '\n') Flush();
  return c;
}

std::streamsize ConsoleStreamBuf::xsputn(const char* s, std::streamsize n) {
  pending_.append(s, static_cast<std::size_t>(n));
  return n;
}

int ConsoleStreamBuf::sync() { return Flush() ? 0 : -1; }

bool ConsoleStreamBuf::Flush() {
  if (pending_.empty()) return true;
  if (!isConsole_) {
    DWORD written = 0;
    const bool ok = ::WriteFile(handle_, pending_.data(), static_cast<DWORD>(pending_.size()),
                                &written, nullptr) != 0;
    pending_.clear();
    return ok;
  }
  const std::size_t complete = CompletePrefix(pending_);
  const std::u16string utf16 = Utf8ToUtf16(std::string_view(pending_).substr(0, complete));
  const std::wstring wide(utf16.begin(), utf16.end());
  DWORD written = 0;
  const bool ok = wide.empty() || ::WriteConsoleW(handle_, wide.data(),
                                                  static_cast<DWORD>(wide.size()), &written,
                                                  nullptr) != 0;
  pending_.erase(0, complete);
  return ok;
}

}  // namespace scancli
