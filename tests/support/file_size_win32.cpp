/*
 * Sets a file's size by moving its end-of-file mark through a handle that is closed on every way
 * out.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

#include "file_size.h"

namespace scan::testing {
namespace {

// HANDLE is a void*, so unique_ptr<void, HandleCloser> can own one.
struct HandleCloser {
  void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};

}  // namespace

void SetFileSize(const Path& path, std::uint64_t size) {
  // Shared with everyone: the scan may hold the file open for reading.
  const DWORD everyone = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const HANDLE opened =
      ::CreateFileW(path.c_str(), GENERIC_WRITE, everyone, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot open " << path.u8string() << " to set its size: error " << ::GetLastError();
    return;
  }
  // Takes the handle only after the check above: INVALID_HANDLE_VALUE is not null, so the deleter
  // would be run on it.
  const std::unique_ptr<void, HandleCloser> file(opened);
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFileInformationByHandle(file.get(), FileEndOfFileInfo, &end, sizeof end)) {
    ADD_FAILURE() << "cannot set the size of " << path.u8string() << ": error " << ::GetLastError();
  }
}

}  // namespace scan::testing
