#include "cli/yara_rules.h"

#include "scan/scan_files.h"

namespace scancli {

std::string YaraRuleName(std::uint64_t recordNumber) {
  const std::string_view name = scan::DetectionName(recordNumber);
  if (name.empty()) return "record_" + std::to_string(recordNumber);
  std::string id;
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '_';
    id += allowed ? c : '_';
  }
  if (id[0] >= '0' && id[0] <= '9') id.insert(0, "_");  // identifiers start with a letter or "_"
  return id;
}

std::string YaraRule(std::uint64_t recordNumber, const scan::Signature& record) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string rule = "rule " + YaraRuleName(recordNumber) + "\n{\n  meta:\n    record = " +
                     std::to_string(recordNumber) + "\n    name = \"";
  // Detection names are plain ASCII without quotes; escape anyway so that the
  // rules file parses whatever the table holds.
  for (const char c : scan::DetectionName(recordNumber)) {
    if (c == '"' || c == '\\') rule += '\\';
    rule += c;
  }
  rule += "\"\n  strings:\n    $signature = {";
  for (const std::uint8_t b : record) {
    rule += ' ';
    rule += kHex[b >> 4];
    rule += kHex[b & 0xF];
  }
  rule += " }\n  condition:\n    ";
  bool first = true;
  for (const std::uint64_t offset : scan::kProbeOffsets) {
    if (!first) rule += " or ";
    rule += "$signature at " + std::to_string(offset);
    first = false;
  }
  rule += "\n}\n";
  return rule;
}

std::optional<scan::IoError> WriteYaraRules(scan::RandomAccessFile& base,
                                            std::uint64_t recordCount, std::ostream& out) {
  for (std::uint64_t n = 1; n <= recordCount; ++n) {
    scan::Signature record;
    auto got = base.ReadAt((n - 1) * scan::kRecordSize, record.data(), record.size());
    if (!got) return got.error();
    if (*got < record.size()) return scan::IoError{scan::kReadBeyondEndOfFile};
    // Each rule goes to the stream as it is made; once the stream has
    // failed there is no point in reading on.
    if (!(out << YaraRule(n, record))) return std::nullopt;
  }
  out << std::flush;
  return std::nullopt;
}

}  // namespace scancli
