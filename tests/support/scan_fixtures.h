#pragma once
// Small fixtures for the core's tests: signatures, bases and files built from
// them, and an observer that writes down what a scan reports.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "memory_file_system.h"
#include "scan/scan_files.h"

namespace scan::testing {

// A signature of 20 bytes that differs from every other seed's and never
// occurs in a file's zero filler.
inline Signature Sig(int seed) {
  Signature s;
  for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<std::uint8_t>(seed * 31 + i * 7 + 1);
  return s;
}

inline Bytes BaseOf(const std::vector<Signature>& records, std::size_t trailingBytes = 0) {
  Bytes bytes;
  for (const Signature& r : records) bytes.insert(bytes.end(), r.begin(), r.end());
  bytes.insert(bytes.end(), trailingBytes, 0x5A);
  return bytes;
}

// `size` zero bytes with signatures planted at the given offsets (cut off at
// the end of the file where they do not fit).
inline Bytes FileOf(std::size_t size, const std::vector<std::pair<std::size_t, Signature>>& planted = {}) {
  Bytes bytes(size, 0);
  for (const auto& [offset, sig] : planted) {
    for (std::size_t i = 0; i < sig.size() && offset + i < size; ++i) bytes[offset + i] = sig[i];
  }
  return bytes;
}

// A list a test may change while a scan runs, as the window's list can be
// changed; it counts how often the scan fetched an entry, and offers its
// entries ahead of their turn as they are now.
class EditableList final : public FileList {
 public:
  explicit EditableList(std::vector<Path> initial = {}) : paths(std::move(initial)) {}
  std::vector<Path> paths;
  mutable int fetches = 0;
  mutable std::size_t furthestAhead = 0;  // the furthest position asked ahead, plus one

  std::size_t Count() const override { return paths.size(); }
  std::optional<Path> At(std::size_t position) const override {
    ++fetches;
    if (position >= paths.size()) return std::nullopt;
    return paths[position];
  }
  bool PathAhead(std::size_t position, Path::string_type& path) const override {
    furthestAhead = std::max(furthestAhead, position + 1);
    if (position >= paths.size()) return false;
    path = paths[position].native();
    return true;
  }
};

// Writes every notification down as one line of text.
class Recorder : public ScanObserver {
 public:
  std::vector<std::string> events;
  std::vector<std::uint64_t> findingOffsets;  // the probe offset of each finding, in order
  // Runs at each probe announcement, before it is recorded; return false to cancel.
  std::function<bool(const Path&)> onProbe = [](const Path&) { return true; };
  std::function<void(const Path&)> onFinished = [](const Path&) {};
  // Runs before each entry's turn; return false to cancel.
  std::function<bool(std::size_t)> onEntry = [](std::size_t) { return true; };
  // Waits for the file layer's answer about a file, or with none the base
  // (ScanObserver::Await).
  std::function<bool(Awaited&, const Path*)> onAwait = [](Awaited& answer, const Path*) {
    return AwaitToTheEnd(answer);
  };

  bool EntryStarting(std::size_t position) override { return onEntry(position); }

  bool ProbeAnnounced(const Path& path) override {
    events.push_back("probe " + path.u8string());
    return onProbe(path);
  }
  void FindingMade(const Finding& f) override {
    events.push_back("find " + f.path.u8string() + " " + std::to_string(f.recordNumber) + " " +
                     std::string(f.detectionName) + " #" + std::to_string(f.ordinal));
    findingOffsets.push_back(f.offset);
  }
  void FileFinished(const Path& path) override {
    events.push_back("done " + path.u8string());
    onFinished(path);
  }
  void FileSkipped(const Path& path, IoError why) override {
    events.push_back("skip " + path.u8string() + " " + std::to_string(why.code));
  }
  void ReadFailed(const Path& path, IoError why) override {
    events.push_back("unread " + path.u8string() + " " + std::to_string(why.code));
  }
  bool Await(Awaited& answer, const Path* file) override { return onAwait(answer, file); }
};

// n files "f0", "f1", ... of 10100 bytes, each with a finding at 2000, and
// a base of five records at `base`.
inline std::vector<Path> WriteNumberedFiles(MemoryFileSystem& fs, const Path& base, int n) {
  fs.Write(base, BaseOf({Sig(1), Sig(2), Sig(3), Sig(4), Sig(5)}));
  std::vector<Path> paths;
  for (int i = 0; i < n; ++i) {
    paths.push_back("f" + std::to_string(i));
    fs.Write(paths.back(), FileOf(10100, {{2000, Sig(i % 5 + 1)}}));
  }
  return paths;
}

// Every kind of entry, each several times, and a base of six records: a
// file with four findings, clean, at and past the size gate, cut before a
// probe, missing, held without sharing, unreadable.
inline std::vector<Path> WriteMixedEntries(MemoryFileSystem& fs, const Path& base) {
  fs.Write(base, BaseOf({Sig(1), Sig(2), Sig(3), Sig(4), Sig(5), Sig(2)}));
  fs.Write("infected", FileOf(10100, {{135, Sig(1)}, {2000, Sig(2)}, {7000, Sig(3)}, {10000, Sig(4)}}));
  fs.Write("clean", FileOf(50000));
  fs.Write("gate90", FileOf(90, {{0, Sig(1)}}));
  fs.Write("short91", FileOf(91));
  fs.Write("short136", FileOf(136));
  fs.Write("cut10019", FileOf(10019, {{7000, Sig(5)}, {10000, Sig(5)}}));
  fs.Write("whole10020", FileOf(10020, {{10000, Sig(5)}}));
  fs.Write("locked", FileOf(10100, {{135, Sig(1)}}));
  fs.FailOpen("locked", IoError{kSharingViolation});
  fs.Write("unreadable", FileOf(10100, {{135, Sig(1)}}));
  fs.FailReads("unreadable", IoError{kIoDeviceError});
  std::vector<Path> paths;
  for (int round = 0; round < 3; ++round) {
    for (const char* p : {"infected", "clean", "gate90", "missing", "short91", "short136", "cut10019",
                          "whole10020", "locked", "unreadable"}) {
      paths.push_back(p);
    }
  }
  return paths;
}

inline std::vector<std::string> Repeat(const std::string& line, int times) {
  return std::vector<std::string>(times, line);
}

inline std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace scan::testing
