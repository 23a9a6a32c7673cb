#include "cli/report.h"

#include "cli/json.h"
#include "cli/native_text.h"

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

std::string UncheckedReason(scan::IoError why) {
  switch (why.code) {
    case scan::kFileNotFound:
    case scan::kPathNotFound: return "файл не найден";
    case scan::kAccessDenied: return "нет доступа";
    case scan::kSharingViolation: return "файл занят другой программой";
    case scan::kTooManyOpenFiles: return "слишком много открытых файлов";
    case scan::kNotRegularFile: return "не обычный файл";
    default: return "ошибка ввода-вывода (" + scan::IoErrorMessage(why.code) + ")";
  }
}

void Report::Finding(const scan::Finding& finding) {
  const std::string path = ToUtf8(finding.path);
  if (format_ == OutputFormat::Human) {
    // A record without a detection name is still a finding; its number
    // stands in for the name.
    const std::string name = finding.detectionName.empty()
                                 ? "record " + std::to_string(finding.recordNumber)
                                 : std::string(finding.detectionName);
    out_ << path << ": " << name << " FOUND\n" << std::flush;
    return;
  }
  std::string line = "{\"type\":\"finding\",\"path\":";
  AppendJsonString(line, path);
  line += ",\"record\":" + std::to_string(finding.recordNumber) + ",\"name\":";
  AppendJsonString(line, finding.detectionName);
  line += ",\"ordinal\":" + std::to_string(finding.ordinal) + "}\n";
  out_ << line << std::flush;
}

void Report::Unchecked(const scan::Path& path, scan::IoError why) {
  err_ << ToUtf8(path) << ": не проверен: " << UncheckedReason(why) << '\n' << std::flush;
}

void Report::SystemMessage(const std::string& utf8) { err_ << utf8 << '\n' << std::flush; }

void Report::Summary(const ScanSummary& s) {
  if (format_ == OutputFormat::Human) {
    err_ << "----------- ИТОГИ ПРОВЕРКИ -----------\n"
         << "В базе: " << s.records << '\n'
         << "Файлов: " << s.files << '\n'
         << "Найдено: " << s.findings << '\n'
         << "Не проверено: " << s.unchecked << '\n'
         << std::flush;
    return;
  }
  std::string line = "{\"type\":\"summary\",\"records\":" + std::to_string(s.records) +
                     ",\"files\":" + std::to_string(s.files) +
                     ",\"findings\":" + std::to_string(s.findings) +
                     ",\"unchecked\":" + std::to_string(s.unchecked) + ",\"outcome\":\"" +
                     OutcomeName(s.outcome) + "\",\"message\":";
  if (s.outcome == SummaryOutcome::Completed) {
    line += "null";
  } else {
    AppendJsonString(line, s.message);
  }
  line += "}\n";
  out_ << line << std::flush;
}

}  // namespace scancli
