#pragma once
// The account of one scan, kept by the core: the files it was given, those
// it checked, those it could not check and why (folders its list could not
// be made from among them), those it never reached, what it found, and how
// it ended. The window's status bar, Label2, unchecked page and taskbar
// button, and scancli's summary, JSON summary and exit status, are each a
// rendering of it; no front end counts for itself, so the two never tell
// two stories of one scan.

#include <cstdint>
#include <vector>

#include "scan/file_system.h"
#include "scan/io_error.h"

namespace scan {

// Where the check of a file or folder ended.
enum class UncheckedAt {
  Open,     // the file could not be opened
  Read,     // it opened, but a probe could not be read, or came back short of
            // what the file's size said it held (it changed during its turn)
  Listing,  // a folder whose files could not be listed
};

struct UncheckedItem {
  Path path;  // the file as the scan opened it, the folder as the walk listed it
  IoError why;
  UncheckedAt at = UncheckedAt::Open;
};

// How a scan ended. Each ending has one name and one set of words, kept
// with the account's other texts (scan/account_texts.h), which every
// rendering uses.
enum class ScanEnd {
  Completed,       // every file of the list had its turn
  Stopped,         // stopped before the list's end: by the user (Esc, Ctrl+C, a
                   // close), or because the report could no longer be written
  BaseMissing,     // no base at its path, at the scan's start or at the start
                   // of some file's turn
  BaseUnreadable,  // the base is there, but could not be opened (`error`: held
                   // by another program without sharing, no access, a folder)
  BaseFailed,      // reading the base failed: it has become shorter than measured
                   // (kReadBeyondEndOfFile), or the device failed (`error`)
  NoRecords,       // the base holds no record: nothing could be compared, so no
                   // file was checked
};

struct ScanAccount {
  std::uint64_t records = 0;  // the records each probe was compared with
  std::uint64_t given = 0;    // the files the scan was given
  std::uint64_t checked = 0;  // files each of whose probes that lie within it
                              // was compared (a file too small for any counts)
  std::uint64_t findings = 0;
  // Files and folders that could not be checked, in the order they were met:
  // the folders the list's walk could not read first. Added through
  // AddUnchecked, which keeps the count of folders among them.
  std::vector<UncheckedItem> unchecked;
  std::uint64_t uncheckedFolders = 0;
  // Left by a walk that was stopped before it was done: folders it never
  // listed, and named paths it never looked at (files or folders alike).
  std::uint64_t foldersNotListed = 0;
  std::uint64_t namedNotLooked = 0;
  ScanEnd end = ScanEnd::Completed;
  IoError error;                 // BaseMissing, BaseUnreadable, BaseFailed: why the
                                 // base could not be opened, or how reading it failed
  std::uint64_t baseBytes = 0;   // NoRecords: the size of the base

  void AddUnchecked(UncheckedItem item);

  // The unchecked files, the folders left out.
  std::uint64_t UncheckedFiles() const { return unchecked.size() - uncheckedFolders; }
  // Files whose turn came: checked, or found uncheckable.
  std::uint64_t Reached() const { return checked + UncheckedFiles(); }
  // Files of the list whose turn never came.
  std::uint64_t NotReached() const { return given - Reached(); }
  bool EndedEarly() const { return end != ScanEnd::Completed; }
  // Nothing found, and everything looked for: the only account that reads
  // "nothing found".
  bool Clean() const { return findings == 0 && unchecked.empty() && !EndedEarly(); }
};

}  // namespace scan
