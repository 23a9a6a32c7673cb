#pragma once
// An output stream buffer over a Windows standard handle that takes UTF-8.
// On a console it writes through WriteConsoleW, so Cyrillic shows whatever
// the console's code page; redirected to a file or a pipe, it writes the
// UTF-8 bytes unchanged.

#include <windows.h>

#include <streambuf>
#include <string>

namespace scancli {

class ConsoleStreamBuf final : public std::streambuf {
 public:
  explicit ConsoleStreamBuf(HANDLE handle);
  ~ConsoleStreamBuf() override;

  bool isConsole() const { return isConsole_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  // Writes what is pending; on a console keeps back an incomplete UTF-8
  // sequence at the end for the next call.
  bool Flush();

  HANDLE handle_;
  bool isConsole_ = false;
  std::string pending_;
};

}  // namespace scancli
