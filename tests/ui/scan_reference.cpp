/*
 * Works out by plain reading and comparing what a scan of a list should report. The constructor
 * loads the base into memory as 20-byte records; Check then walks the list, takes a verdict for
 * each path and turns it into grid rows and running counts. Verdicts are kept by path, so a file
 * is read once per reference object, however often it is listed. Trouble the reference cannot
 * explain is raised as a test failure instead of being passed on as an expectation.
 */
#include "scan_reference.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace testing_ui {

namespace {

constexpr std::uint64_t kProbeOffsets[] = {135, 2000, 7000, 10000};
// A file of 91 bytes gets past this limit but still matches nothing, as the first probe needs 155
// bytes.
constexpr std::uint64_t kLargestUnprobed = 90;
constexpr DWORD kProbeSize = 20;

// The detection names by record number, from 1; later records have none.
const wchar_t* const kDetectionNames[] = {L"Worm.Win32.DipNet.f", L"Trojan.Win32.PdPinch.f",
                                          L"Trojan.DownLoader.1746", L"Trojan.Pinch",
                                          L"BackDoor.Haxdoor"};

// Record 1 is at index 0; record 6 and beyond give an empty name, which still makes a row.
std::wstring DetectionName(int record) {
  return record >= 1 && record <= 5 ? kDetectionNames[record - 1] : L"";
}

// The name after the last '\' or ':', and the folder up to and with it.
GridRow RowOf(const std::wstring& path, std::wstring third) {
  // For D:a.exe the cut is at the colon, giving the name a.exe and the folder D: without a
  // backslash.
  const std::size_t cut = path.find_last_of(L"\\:");
  if (cut == std::wstring::npos) return {path, L"", std::move(third)};
  return {path.substr(cut + 1), path.substr(0, cut + 1), std::move(third)};
}

struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

// Up to `size` bytes at `offset`; fewer where the file ends.
std::vector<std::uint8_t> ReadAt(HANDLE file, std::uint64_t offset, DWORD size) {
  // The offset goes with the read itself, so no file pointer has to be set first. A read starting
  // at or past the end fails and comes back as an empty vector.
  OVERLAPPED at{};
  at.Offset = DWORD(offset);
  at.OffsetHigh = DWORD(offset >> 32);
  std::vector<std::uint8_t> bytes(size);
  DWORD got = 0;
  if (!ReadFile(file, bytes.data(), size, &got, &at)) got = 0;
  bytes.resize(got);
  return bytes;
}

}  // namespace

ScanReference::ScanReference(const std::wstring& basePath) {
  const Handle base{CreateFileW(basePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr)};
  if (base.h == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "the reference cannot read the base";
    return;
  }
  for (std::uint64_t offset = 0;; offset += kProbeSize) {
    const std::vector<std::uint8_t> record = ReadAt(base.h, offset, kProbeSize);
    // An incomplete record at the end is dropped: 45 bytes give 2 records.
    if (record.size() < kProbeSize) break;
    records_.emplace_back();
    std::copy(record.begin(), record.end(), records_.back().begin());
  }
}

ScanReference::Verdict ScanReference::Read(const std::wstring& path) const {
  Verdict verdict;
  const Handle file{
      CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)};
  if (file.h == INVALID_HANDLE_VALUE) {
    switch (GetLastError()) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND: verdict.reason = L"файл не найден"; break;
      case ERROR_SHARING_VIOLATION: verdict.reason = L"файл занят другой программой"; break;
      case ERROR_ACCESS_DENIED: verdict.reason = L"нет доступа"; break;
      // The reason stays empty here, and the failure marks the test.
      default: ADD_FAILURE() << "the reference cannot open a file: error " << GetLastError();
    }
    return verdict;
  }
  verdict.opened = true;
  LARGE_INTEGER size{};
  GetFileSizeEx(file.h, &size);
  if (std::uint64_t(size.QuadPart) <= kLargestUnprobed) return verdict;
  for (std::uint64_t offset : kProbeOffsets) {
    const std::vector<std::uint8_t> probe = ReadAt(file.h, offset, kProbeSize);
    // A probe cut short by the file's end ends the comparing; the later
    // probes lie further on.
    if (probe.size() < kProbeSize) break;
    // Runs on after a match, so equal records give a finding each, in record order within a probe.
    for (std::size_t n = 0; n < records_.size(); ++n) {
      if (std::equal(probe.begin(), probe.end(), records_[n].begin())) {
        verdict.records.push_back(int(n + 1));
      }
    }
  }
  return verdict;
}

// The reference returned stays valid as more paths are added, since a map does not move its
// elements.
const ScanReference::Verdict& ScanReference::VerdictOf(const std::wstring& path) {
  auto known = known_.find(path);
  if (known == known_.end()) known = known_.emplace(path, Read(path)).first;
  return known->second;
}

ExpectedScan ScanReference::Check(const std::vector<std::wstring>& list) {
  ExpectedScan expected;
  std::size_t checked = 0;
  for (const std::wstring& path : list) {
    // Noted before the entry is handled, so index k covers the first k entries. With 2 findings,
    // an unopened file and 1 finding, findingsBefore becomes 0, 2, 2, 3 and checkedBefore 0, 1, 1,
    // 2.
    expected.findingsBefore.push_back(expected.findings.size());
    expected.uncheckedBefore.push_back(expected.unchecked.size());
    expected.checkedBefore.push_back(checked);
    const Verdict& verdict = VerdictOf(path);
    if (!verdict.opened) {
      expected.unchecked.push_back(RowOf(path, verdict.reason));
      continue;
    }
    ++checked;
    for (int record : verdict.records) expected.findings.push_back(RowOf(path, DetectionName(record)));
  }
  expected.findingsBefore.push_back(expected.findings.size());
  expected.uncheckedBefore.push_back(expected.unchecked.size());
  expected.checkedBefore.push_back(checked);
  return expected;
}

}  // namespace testing_ui
