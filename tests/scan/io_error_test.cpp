/*
 * Runs a table of I/O error codes through the two text functions and compares each result with the
 * exact wording expected.
 */
#include "scan/io_error.h"

#include <gtest/gtest.h>

namespace scan {
namespace {

TEST(IoErrorTest, MessagesAndBoxTexts) {
  struct Case {
    int code;
    const char* message;
    const char* boxText;
  };
  // Codes with no wording of their own fall back to the number, sign kept: -7 gives "I/O error
  // -7".
  const Case cases[] = {
      {2, "File not found", "File not found."},
      {3, "Invalid filename", "Invalid filename."},
      {4, "Too many open files", "Too many open files."},
      {5, "File access denied", "File access denied."},
      {100, "Read beyond end of file", "Read beyond end of file."},
      {101, "Disk full", "Disk full."},
      {106, "Invalid numeric input", "Invalid numeric input."},
      {32, "I/O error 32", "I/O error 32."},
      {1117, "I/O error 1117", "I/O error 1117."},
      {-7, "I/O error -7", "I/O error -7."},
  };
  for (const Case& c : cases) {
    // A mismatch doesn't end the loop; the streamed code tells which row failed.
    EXPECT_EQ(IoErrorMessage(c.code), c.message) << c.code;
    EXPECT_EQ(IoErrorBoxText(c.code), c.boxText) << c.code;
  }
}

}  // namespace
}  // namespace scan
