/*
 * Gathers UTF-8 text in `pending_` and sends it out at a flush, at a newline put as a single
 * character, or once a chunk has built up. The constructor settles the route once: Flush hands a
 * console decoded UTF-16, and other handles the raw bytes. The first failure sets `error_`, which
 * is never reset, so each later write is refused at once.
 */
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
  // ASCII and stray continuation bytes need just themselves, so malformed text is passed on rather
  // than held back.
  const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // "aП" cut after its second byte (61 D0): D0 needs two bytes and has one, so 1 is returned and
  // D0 waits.
  return end - (i - 1) < need ? i - 1 : end;
}

}  // namespace

ConsoleStreamBuf::ConsoleStreamBuf(HANDLE handle, ByteWriter writer)
    : handle_(handle), writer_(std::move(writer)) {
  DWORD mode;
  // GetConsoleMode succeeds only on a console handle, which tells a console from a redirection.
  isConsole_ = !writer_ && handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
               ::GetConsoleMode(handle_, &mode) != 0;
  if (!writer_) {
    writer_ = [this](const char* data, DWORD size, DWORD& written) -> DWORD {
      return ::WriteFile(handle_, data, size, &written, nullptr) != 0 ? 0 : ::GetLastError();
    };
  }
}

ConsoleStreamBuf::~ConsoleStreamBuf() { Flush(); }

// No put area is ever set, so each character put singly arrives here.
ConsoleStreamBuf::int_type ConsoleStreamBuf::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  if (error_ != 0) return traits_type::eof();
  pending_ += traits_type::to_char_type(c);
  if ((c == '\n' || pending_.size() >= kChunk) && !Flush()) return traits_type::eof();
  return c;
}

// Unlike overflow, a newline in `s` does not cause a write; only the chunk size does.
std::streamsize ConsoleStreamBuf::xsputn(const char* s, std::streamsize n) {
  if (error_ != 0) return 0;
  pending_.append(s, static_cast<std::size_t>(n));
  if (pending_.size() >= kChunk && !Flush()) return 0;
  return n;
}

int ConsoleStreamBuf::sync() { return Flush() ? 0 : -1; }

bool ConsoleStreamBuf::Flush() {
  if (error_ != 0) {
    // Text that can no longer be written is dropped, so it does not gather.
    pending_.clear();
    return false;
  }
  if (pending_.empty()) return true;
  if (!isConsole_) {
    const bool ok = WriteBytes(pending_);
    pending_.clear();
    return ok;
  }
  const std::size_t complete = CompletePrefix(pending_);
  const std::u16string utf16 = Utf8ToUtf16(std::string_view(pending_).substr(0, complete));
  // Removed before the write, so a failed write is not repeated; only the incomplete tail stays.
  pending_.erase(0, complete);
  return WriteConsoleText(std::wstring(utf16.begin(), utf16.end()));
}

// A pipe may take fewer bytes than it is given; the rest goes in further calls.
bool ConsoleStreamBuf::WriteBytes(const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    DWORD written = 0;
    const DWORD error =
        writer_(bytes.data() + done, static_cast<DWORD>(bytes.size() - done), written);
    if (error == 0 && written == 0) error_ = ERROR_WRITE_FAULT;  // no progress: do not spin
    if (error != 0) error_ = error;
    if (error_ != 0) return false;
    done += written;
  }
  return true;
}

bool ConsoleStreamBuf::WriteConsoleText(const std::wstring& text) {
  for (std::size_t done = 0; done < text.size();) {
    DWORD written = 0;
    if (::WriteConsoleW(handle_, text.data() + done, static_cast<DWORD>(text.size() - done),
                        &written, nullptr) == 0) {
      error_ = ::GetLastError();
    } else if (written == 0) {
      error_ = ERROR_WRITE_FAULT;
    }
    if (error_ != 0) return false;
    done += written;
  }
  return true;
}

std::string SystemErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, hence LocalFree below. Inserts are ignored because no
  // arguments are passed for them.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::u16string text(buffer, buffer + length);
  if (buffer) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n' || text.back() == u'.' ||
                           text.back() == u' ')) {
    text.pop_back();
  }
  const std::string code_text = "код " + std::to_string(code);
  return text.empty() ? code_text : Utf16ToUtf8(text) + " (" + code_text + ")";
}

}  // namespace scancli
