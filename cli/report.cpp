#include "cli/report.h"

#include "cli/json.h"
#include "cli/printable.h"

namespace scancli {
namespace {

const char* OutcomeName(SummaryOutcome outcome) {
  switch (outcome) {
    case SummaryOutcome::Completed: return "completed";
    case SummaryOutcome::Stopped: return "stopped";
    case SummaryOutcome::Error: return "error";
  }
  return "error";
}

}  // namespace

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
  line += ",\"record\":" + std::to_string(finding.recordNumber) + ",\"name\":";
  AppendJsonString(line, finding.detectionName);
  line += ",\"ordinal\":" + std::to_string(finding.ordinal) +
          ",\"offset\":" + std::to_string(finding.offset) + "}\n";
  Out(line);
}

void Report::Unchecked(const scan::Path& path, scan::IoError why, scan::UncheckedAt at) {
  const std::string reason = scan::UncheckedReason(why, at);
  Message(PrintablePath(names_.Shown(path)) + ": не проверен: " + reason);
  UncheckedObject(path, why, reason, at == scan::UncheckedAt::Read ? "read" : nullptr);
}

void Report::UnreadableFolder(const scan::Path& folder, scan::IoError why) {
  const std::string reason = scan::UncheckedReason(why);
  Message(PrintablePath(names_.Shown(folder)) + ": папка не прочитана: " + reason);
  UncheckedObject(folder, why, reason, "folder");
}

// `kind`, if given, is the key that is true for this object.
void Report::UncheckedObject(const scan::Path& path, scan::IoError why, const std::string& reason,
                             const char* kind) {
  if (format_ != OutputFormat::JsonLines || quiet_) return;
  std::string line = "{\"type\":\"unchecked\",";
  AppendJsonPath(line, "path", names_.Shown(path));
  if (kind) line += ",\"" + std::string(kind) + "\":true";
  line += ",\"code\":" + std::to_string(why.code) + ",\"message\":";
  AppendJsonString(line, reason);
  line += "}\n";
  Out(line);
}

void Report::Message(const std::string& utf8) {
  Flush();
  err_ << "scancli: " << utf8 << '\n' << std::flush;
}

void Report::Summary(const ScanSummary& s) {
  if (quiet_) return;
  if (format_ == OutputFormat::Human) {
    Flush();
    err_ << "scancli: ----------- ИТОГИ ПРОВЕРКИ -----------\n"
         << "scancli: В базе: " << s.records << '\n'
         << "scancli: Файлов: " << s.reached << '\n'
         << "scancli: Найдено: " << s.findings << '\n'
         << "scancli: Не проверено: " << s.unchecked << '\n';
    if (s.outcome != SummaryOutcome::Completed) {
      err_ << "scancli: Проверка остановлена, осталось файлов: " << s.unreached();
      if (s.foldersLeft > 0) err_ << ", папок: " << s.foldersLeft;
      err_ << '\n';
    }
    err_ << std::flush;
    return;
  }
  std::string line = "{\"type\":\"summary\",\"records\":" + std::to_string(s.records) +
                     ",\"files\":" + std::to_string(s.reached) +
                     ",\"unreached\":" + std::to_string(s.unreached()) +
                     ",\"unreached_folders\":" + std::to_string(s.foldersLeft) +
                     ",\"findings\":" + std::to_string(s.findings) +
                     ",\"unchecked\":" + std::to_string(s.unchecked) + ",\"outcome\":\"" +
                     OutcomeName(s.outcome) + "\",\"message\":";
  if (s.outcome == SummaryOutcome::Completed) {
    line += "null";
  } else {
    AppendJsonString(line, s.message);
  }
  line += "}\n";
  Out(line);
  Flush();
}

}  // namespace scancli
