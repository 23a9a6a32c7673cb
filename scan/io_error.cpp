/*
 * Maps error codes to display text; codes without a case, such as 32, become "I/O error 32".
 */
#include "scan/io_error.h"

namespace scan {

std::string IoErrorMessage(int code) {
  switch (code) {
    case kFileNotFound: return "File not found";
    case kPathNotFound: return "Invalid filename";
    case kTooManyOpenFiles: return "Too many open files";
    case kAccessDenied: return "File access denied";
    case kReadBeyondEndOfFile: return "Read beyond end of file";
    case kDiskFull: return "Disk full";
    case kInvalidNumericInput: return "Invalid numeric input";
    default: return "I/O error " + std::to_string(code);
  }
}

std::string IoErrorBoxText(int code) {
  std::string text = IoErrorMessage(code);
  // Letters and digits sort after the full stop; the cast keeps bytes above 127 from comparing as
  // negative.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

}  // namespace scan
