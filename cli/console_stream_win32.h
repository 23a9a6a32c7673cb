#pragma once
// An output stream buffer over a Windows standard handle that takes UTF-8.
// On a console it writes through WriteConsoleW, so Cyrillic shows whatever
// the console's code page; redirected to a file or a pipe, it writes the
// UTF-8 bytes unchanged. Text goes out at every flush and whenever a chunk
// has gathered, so a long output never piles up in memory. A failed write is
// kept (the system's error code), and nothing more is written after it.

#include <windows.h>

#include <functional>
#include <streambuf>
#include <string>

namespace scancli {

class ConsoleStreamBuf final : public std::streambuf {
 public:
  // Writes up to `size` bytes to the handle and sets `written`; returns 0 or
  // the system's error code. WriteFile unless a test passes its own, which
  // also makes the buffer write bytes as to a file, never to a console.
  using ByteWriter = std::function<DWORD(const char* data, DWORD size, DWORD& written)>;

  // How much may gather before it is written without a flush.
  static constexpr std::size_t kChunk = 4096;

  explicit ConsoleStreamBuf(HANDLE handle, ByteWriter writer = {});
  ~ConsoleStreamBuf() override;
  ConsoleStreamBuf(const ConsoleStreamBuf&) = delete;
  ConsoleStreamBuf& operator=(const ConsoleStreamBuf&) = delete;

  bool isConsole() const { return isConsole_; }
  // The error code of the first write that failed, or 0.
  DWORD error() const { return error_; }
  // Whether error() says the reader closed the pipe.
  // A pipe whose reader has gone: closed (broken, being closed) or, under
  // Wine and on some systems, no longer connected.
  bool pipeClosed() const {
    return error_ == ERROR_BROKEN_PIPE || error_ == ERROR_NO_DATA || error_ == ERROR_PIPE_NOT_CONNECTED;
  }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Writes what is pending, however many calls that takes; on a console
  // keeps back an incomplete UTF-8 sequence at the end for the next call.
  bool Flush();
  bool WriteBytes(const std::string& bytes);
  bool WriteConsoleText(const std::wstring& text);

  HANDLE handle_;
  ByteWriter writer_;
  bool isConsole_ = false;
  DWORD error_ = 0;
  std::string pending_;
};

// The system's text for an error code (UTF-8, without a closing full stop)
// and the code itself.
std::string SystemErrorText(DWORD code);

}  // namespace scancli
