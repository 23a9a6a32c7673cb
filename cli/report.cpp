#include "cli/report.h"

#include "cli/json.h"
#include "cli/printable.h"
#include "scan/unchecked_reason.h"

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
    Out(PrintablePath(finding.path) + ": " + name + " FOUND at " +
        std::to_string(finding.offset) + "\n");
    return;
  }
  std::string line = "{\"type\":\"finding\",";
  AppendJsonPath(line, "path", finding.path);
  line += ",\"record\":" + std::to_string(finding.recordNumber) + ",\"name\":";
  AppendJsonString(line, finding.detectionName);
  line += ",\"ordinal\":" + std::to_string(finding.ordinal) +
          ",\"offset\":" + std::to_string(finding.offset) + "}\n";
  Out(line);
}

void Report::Unchecked(const scan::Path& path, scan::IoError why) {
  Message(PrintablePath(path) + ": не проверен: " + scan::UncheckedReason(why));
  UncheckedObject(path, why, false);
}

void Report::UnreadableFolder(const scan::Path& folder, scan::IoError why) {
  Message(PrintablePath(folder) + ": папка не прочитана: " + scan::UncheckedReason(why));
  UncheckedObject(folder, why, true);
}

void Report::UncheckedObject(const scan::Path& path, scan::IoError why, bool folder) {
  if (format_ != OutputFormat::JsonLines || quiet_) return;
  std::string line = "{\"type\":\"unchecked\",";
  AppendJsonPath(line, "path", path);
  if (folder) line += ",\"folder\":true";
  line += ",\"code\":" + std::to_string(why.code) + ",\"message\":";
  AppendJsonString(line, scan::UncheckedReason(why));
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
    err_ << "----------- ИТОГИ ПРОВЕРКИ -----------\n"
         << "В базе: " << s.records << '\n'
         << "Файлов: " << s.reached << '\n'
         << "Найдено: " << s.findings << '\n'
         << "Не проверено: " << s.unchecked << '\n';
    if (s.outcome != SummaryOutcome::Completed) {
      err_ << "Проверка остановлена, осталось файлов: " << s.unreached() << '\n';
    }
    err_ << std::flush;
    return;
  }
  std::string line = "{\"type\":\"summary\",\"records\":" + std::to_string(s.records) +
                     ",\"files\":" + std::to_string(s.reached) +
                     ",\"unreached\":" + std::to_string(s.unreached()) +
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
