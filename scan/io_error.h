#pragma once
// Input/output errors as the rest of the program sees them: one integer code,
// whatever the operating system. Codes 2 to 5 (and every other system code)
// are Windows system error codes; each platform's file layer translates its
// own errors into them. 100 and up are the program's own.

#include <string>

namespace scan {

enum IoCode : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kSharingViolation = 32,
  kNotSupported = 50,          // the file system cannot answer the question asked
  kDevicePath = 161,           // a path Windows reads as a device: \\.\..., NUL, COM1, ...
  kNameTooLong = 206,          // longer than any path Windows can hold
  kReadBeyondEndOfFile = 100,  // a read returned fewer bytes than asked
  kDiskFull = 101,
  kInvalidNumericInput = 106,
  kFileChanged = 150,          // a file gave fewer bytes than its size, taken as it was opened, said
                               // it held: it was cut short while it was checked
  kWildcardName = 151,         // a named path holding "*" or "?", which Windows reads as a pattern
  kNoAnswer = 152,             // the system had not answered an open or a read when the user stopped
                               // the work that waited for it
  kNotRegularFile = 1920,      // a directory, device, pipe or FIFO
  kIoDeviceError = 1117,
  kFileOffline = 4350,         // the file's data is not on this computer (a cloud or archived file)
};

struct IoError {
  int code = 0;
};

// The error's message as the error box shows it without its closing full
// stop: "Read beyond end of file", "I/O error 1117", ...
std::string IoErrorMessage(int code);

// The text of the error box: the message, with a full stop added when its last
// character sorts after the full stop ("Read beyond end of file.").
std::string IoErrorBoxText(int code);

}  // namespace scan
