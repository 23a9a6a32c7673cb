#pragma once
// The signature base as YARA rules, so that its signatures can be used with
// YARA: one rule per record, matching the record's 20 bytes at any of the
// four probe offsets. A file larger than 90 bytes needs offset + 20 bytes to
// be probed there, and YARA's "at" needs the same, so a rule matches exactly
// where a scan would find the record.

#include <optional>
#include <ostream>
#include <string>

#include "scan/file_system.h"
#include "scan/io_error.h"
#include "scan/signature_base.h"

namespace scancli {

// The rule's identifier: the detection name with every character YARA does
// not allow in an identifier replaced by "_", or "record_N" for a record
// without a name.
std::string YaraRuleName(std::uint64_t recordNumber);

// The rule for one record.
std::string YaraRule(std::uint64_t recordNumber, const scan::Signature& record);

// Writes the rules for records 1 to `recordCount` of the open base `base`,
// each as soon as it is made. Returns the I/O error of the base that stopped
// it, if any (kReadBeyondEndOfFile if the base holds fewer records by now).
// Stops early, returning nothing, once `out` has failed: the caller finds
// that in `out`'s state.
std::optional<scan::IoError> WriteYaraRules(scan::RandomAccessFile& base,
                                            std::uint64_t recordCount, std::ostream& out);

}  // namespace scancli
