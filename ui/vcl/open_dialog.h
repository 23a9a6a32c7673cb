// TOpenDialog: the system's Explorer-style open-file dialog, modal to its
// owner. Several files may be chosen; the read-only check box is hidden; the
// dialog can be resized; a typed name is taken without checking that it
// exists. Title and starting folder are the system's; from the second time
// on the dialog opens with the first file of the previous choice filled in.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vcl {

// The full paths in what a multi-select dialog leaves in its buffer: either
// one full path, or the folder followed by the names, each ended by a NUL,
// the whole ended by a second NUL. A path is the folder, a '\' if the folder
// lacks one, then the name.
std::vector<std::wstring> PathsFromDialogBuffer(const wchar_t* buffer, std::size_t length);

class TOpenDialog {
 public:
  // Room for thousands of files; a choice that does not fit is never lost:
  // the buffer grows and the dialog is shown again.
  static constexpr std::size_t kDefaultBufferChars = 1 << 20;

  // One filter entry whose description and pattern are both `pattern`.
  void SetFilter(std::wstring pattern) { filter_ = std::move(pattern); }
  void SetBufferChars(std::size_t chars) { bufferChars_ = chars; }

  // Shows the dialog. True if the user confirmed a choice; Files() then
  // holds it in the dialog's order. False if the user cancelled or the
  // dialog failed; nothing changes then.
  bool Execute(HWND owner);

  const std::vector<std::wstring>& Files() const { return files_; }
  // The first file of the last confirmed choice.
  const std::wstring& FileName() const { return fileName_; }

 private:
  std::wstring filter_;
  std::size_t bufferChars_ = kDefaultBufferChars;
  std::vector<std::wstring> files_;
  std::wstring fileName_;
};

}  // namespace vcl
