#pragma once
// An output stream buffer over a POSIX file descriptor that keeps the reason
// of a failed write, so that scancli can say why standard output could not be
// written (or keep quiet when the reader has closed the pipe).

#include <array>
#include <streambuf>

namespace scancli {

class FdStreamBuf final : public std::streambuf {
 public:
  explicit FdStreamBuf(int fd);
  ~FdStreamBuf() override;
  FdStreamBuf(const FdStreamBuf&) = delete;
  FdStreamBuf& operator=(const FdStreamBuf&) = delete;

  // The errno of the first write that failed, or 0. After a failure every
  // later write fails too and nothing more is written.
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;

 private:
  // Writes out the buffer, however many calls that takes.
  bool Drain();

  const int fd_;
  int error_ = 0;
  std::array<char, 8192> buffer_;
};

}  // namespace scancli
