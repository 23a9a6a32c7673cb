/*
 * Builds what the user reads about a scan, as text lines or JSON objects according to the format
 * fixed at construction. A finding or an unchecked path is assembled in one string, newline
 * included, and handed to Out, the one place that writes to standard output and that gives up once
 * the stream has failed. Text for standard error takes the other way, straight to the stream after
 * a Flush. The report keeps no counts of its own: Summary takes its figures from the account it is
 * given.
 */
#include "cli/report.h"

#include "cli/json.h"
#include "cli/printable.h"

namespace scancli {
namespace {

// What a scan that ended early left: ", осталось файлов: 3, папок: 2".
std::string LeftOver(const scan::ScanAccount& a) {
  using scan::Grouped;
  // Starts with a comma because Summary appends it to the ending text. The file count is given
  // even when it is 0, the other two only when above it.
  std::string left = ", осталось файлов: " + Grouped(a.NotReached());
  if (a.foldersNotListed > 0) left += ", папок: " + Grouped(a.foldersNotListed);
  if (a.namedNotLooked > 0) left += ", названных путей: " + Grouped(a.namedNotLooked);
  return left;
}

}  // namespace

// Checks for failure before writing, so a write that fails here shows only to the next caller.
// With InBlocks it may surface later still, at a flush.
void Report::Out(const std::string& line) {
  if (outputFailed()) return;
  out_ << line;
  if (flushing_ == Flushing::EachLine) out_.flush();
}

void Report::Flush() {
  if (!outputFailed()) out_.flush();
}

void Report::Finding(const scan::Finding& finding) {
  if (format_ == OutputFormat::Human) {
    // A record without a detection name is still a finding; its number
    // stands in for the name.
    const std::string name = finding.detectionName.empty()
                                 ? "record " + std::to_string(finding.recordNumber)
                                 : std::string(finding.detectionName);
    Out(PrintablePath(names_.Shown(finding.path)) + ": " + name + " FOUND at " +
        std::to_string(finding.offset) + "\n");
    return;
  }
  std::string line = "{\"type\":\"finding\",";
  AppendJsonPath(line, "path", names_.Shown(finding.path));
  // The name is passed on even when empty: here the record number has its own field and need not
  // stand in for it.
  line += ",\"record\":" + std::to_string(finding.recordNumber) + ",\"name\":";
  AppendJsonString(line, finding.detectionName);
  line += ",\"ordinal\":" + std::to_string(finding.ordinal) +
          ",\"offset\":" + std::to_string(finding.offset) + "}\n";
  Out(line);
}

void Report::Unchecked(const scan::Path& path, scan::IoError why, scan::UncheckedAt at) {
  const std::string reason = scan::UncheckedReason(why, at);
  const bool folder = at == scan::UncheckedAt::Listing;
  // Sent for both formats and also when quiet; only the JSON object below depends on them.
  Message(PrintablePath(names_.Shown(path)) + (folder ? ": " : ": не проверен: ") + reason);
  if (format_ != OutputFormat::JsonLines || quiet_) return;
  std::string line = "{\"type\":\"unchecked\",";
  AppendJsonPath(line, "path", names_.Shown(path));
  if (folder) line += ",\"folder\":true";
  // An Open failure carries neither flag, so a JSON reader knows it by their absence.
  if (at == scan::UncheckedAt::Read) line += ",\"read\":true";
  line += ",\"code\":" + std::to_string(why.code) + ",\"message\":";
  AppendJsonString(line, reason);
  line += "}\n";
  Out(line);
}

void Report::Message(const std::string& utf8) {
  // Does nothing after standard output has failed, so the message saying so still gets out.
  Flush();
  err_ << "scancli: " << utf8 << '\n' << std::flush;
}

void Report::Summary(const scan::ScanAccount& a, const std::string& message) {
  if (quiet_) return;
  if (format_ == OutputFormat::Human) {
    using scan::Grouped;
    Flush();
    // "Файлов" is the files the run was given, as in the window's status
    // bar, however far the scan got; "Проверено" those it checked.
    err_ << "scancli: ----------- ИТОГИ ПРОВЕРКИ -----------\n"
         << "scancli: В базе: " << Grouped(a.records) << '\n'
         << "scancli: Файлов: " << Grouped(a.given) << '\n'
         << "scancli: Проверено: " << Grouped(a.checked) << '\n'
         << "scancli: Найдено: " << Grouped(a.findings) << '\n'
         << "scancli: Не проверено: " << Grouped(a.unchecked.size()) << '\n';
    // `message` is not used in this branch: Finish has already sent it through Message.
    if (a.EndedEarly()) err_ << "scancli: " << scan::EndingText(a) << LeftOver(a) << '\n';
    err_ << std::flush;
    return;
  }
  std::string line = "{\"type\":\"summary\",\"records\":" + std::to_string(a.records) +
                     ",\"given\":" + std::to_string(a.given) +
                     ",\"checked\":" + std::to_string(a.checked) +
                     ",\"files\":" + std::to_string(a.Reached()) +
                     ",\"unreached\":" + std::to_string(a.NotReached()) +
                     ",\"unreached_folders\":" + std::to_string(a.foldersNotListed) +
                     ",\"unreached_named\":" + std::to_string(a.namedNotLooked) +
                     ",\"findings\":" + std::to_string(a.findings) +
                     ",\"unchecked\":" + std::to_string(a.unchecked.size()) + ",\"outcome\":\"" +
                     scan::ReadingOf(a.end).name + "\",\"message\":";
  if (a.EndedEarly()) {
    AppendJsonString(line, message);
  } else {
    line += "null";
  }
  line += "}\n";
  Out(line);
  // Pushes out the last object in block mode too, so that outputFailed() can then tell whether it
  // was written.
  Flush();
}

}  // namespace scancli
