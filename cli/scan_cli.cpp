#include "cli/scan_cli.h"

#include <fstream>
#include <optional>
#include <variant>

#include "cli/base_location.h"
#include "cli/options.h"
#include "cli/path_list.h"
#include "cli/report.h"
#include "cli/yara_rules.h"
#include "scan/scan_files.h"
#include "scan/signature_base.h"

namespace scancli {
namespace {

constexpr char kHelp[] =
    "Использование: scancli [--base ФАЙЛ] [--list ФАЙЛ] [--json] [--] [ФАЙЛ...]\n"
    "               scancli --yara [--base ФАЙЛ]\n"
    "Проверяет файлы по базе сигнатур.\n"
    "\n"
    "  --base ФАЙЛ  база сигнатур; по умолчанию base.vidb в папке программы\n"
    "  --list ФАЙЛ  взять пути из файла, по одному в строке (после путей из\n"
    "               командной строки); \"-\" читает стандартный ввод\n"
    "  --json       вывод в формате JSON Lines\n"
    "  --yara       вывести базу как правила YARA и завершить работу\n"
    "  --help       показать эту справку\n"
    "  --version    показать версию\n"
    "\n"
    "Коды возврата: 0 - ничего не найдено, 1 - найдены сигнатуры,\n"
    "2 - база не найдена, ошибка ввода-вывода или неверные параметры.\n";

// Reports what the scan tells, keeps the counts for the summary and drives
// the progress line.
class CliObserver final : public scan::ScanObserver {
 public:
  CliObserver(Report& report, ProgressLine& progress) : report_(report), progress_(progress) {}

  bool ProbeAnnounced(const scan::Path&) override { return true; }

  void FindingMade(const scan::Finding& finding) override {
    progress_.Clear();
    report_.Finding(finding);
  }

  void FileFinished(const scan::Path&) override { progress_.Update(++done_); }

  void FileSkipped(const scan::Path& path, scan::IoError why) override {
    progress_.Clear();
    report_.Unchecked(path, why);
    ++unchecked_;
    progress_.Update(++done_);
  }

  std::uint64_t unchecked() const { return unchecked_; }

 private:
  Report& report_;
  ProgressLine& progress_;
  std::size_t done_ = 0;
  std::uint64_t unchecked_ = 0;
};

int UsageFailure(std::ostream& err, const std::string& message) {
  err << "scancli: " << message << "\nСправка: scancli --help\n" << std::flush;
  return kExitError;
}

int ExportYara(const BaseLocation& base, scan::FileSystem& fs, std::ostream& out,
               std::ostream& err) {
  auto file = scan::OpenBase(fs, base.path);
  if (!file) {
    err << base.notFoundMessage << '\n' << std::flush;
    return kExitError;
  }
  if (auto error = WriteYaraRules(**file, scan::RecordCountOf(**file), out)) {
    err << scan::IoErrorBoxText(error->code) << '\n' << std::flush;
    return kExitError;
  }
  return kExitClean;
}

// The files from the arguments, then those from the list, or nothing if the
// list cannot be read.
std::optional<std::vector<NativeString>> CollectFiles(const Options& options,
                                                      const CliEnvironment& env) {
  std::vector<NativeString> files;
  for (const scan::Path& file : options.files) files.push_back(file.native());
  if (!options.list) return files;
  std::vector<NativeString> listed;
  if (options.list->native() == scan::Path("-").native()) {
    if (!env.standardInput) return std::nullopt;
    listed = ReadPathList(*env.standardInput);
  } else {
    std::ifstream in(*options.list, std::ios::binary);
    if (!in) return std::nullopt;
    listed = ReadPathList(in);
    if (in.bad()) return std::nullopt;
  }
  files.insert(files.end(), listed.begin(), listed.end());
  return files;
}

int Scan(const Options& options, const BaseLocation& base, std::vector<NativeString> files,
         scan::FileSystem& fs, std::ostream& out, std::ostream& err, const CliEnvironment& env) {
  Report report(options.json ? OutputFormat::JsonLines : OutputFormat::Human, out, err);
  ScanSummary summary;
  summary.files = files.size();

  // Measured once, as the window does at start-up; a base missing now would
  // stop the scan at its first file anyway.
  const std::optional<std::uint64_t> records = scan::MeasureBase(fs, base.path);
  if (!records) {
    summary.outcome = SummaryOutcome::Stopped;
    summary.message = base.notFoundMessage;
    report.SystemMessage(summary.message);
    report.Summary(summary);
    return kExitError;
  }
  summary.records = *records;

  ProgressLine progress(err, env.errorIsTerminal, files.size(), env.clock);
  CliObserver observer(report, progress);
  const NativeFileList list(std::move(files));
  const scan::ScanOutcome outcome = scan::ScanFiles(list, *records, base.path, observer, fs);
  progress.Clear();

  summary.findings = outcome.detectionCount;
  summary.unchecked = observer.unchecked();
  switch (outcome.kind) {
    case scan::ScanOutcome::Kind::Completed:
      break;
    case scan::ScanOutcome::Kind::BaseNotFound:
      summary.outcome = SummaryOutcome::Stopped;
      summary.message = base.notFoundMessage;
      break;
    case scan::ScanOutcome::Kind::Cancelled:  // not asked for here: every probe goes on
      summary.outcome = SummaryOutcome::Stopped;
      break;
    case scan::ScanOutcome::Kind::IoFailure:
      summary.outcome = SummaryOutcome::Error;
      summary.message = scan::IoErrorBoxText(outcome.error.code);
      break;
  }
  if (!summary.message.empty()) report.SystemMessage(summary.message);
  report.Summary(summary);

  if (summary.outcome != SummaryOutcome::Completed) return kExitError;
  return summary.findings > 0 ? kExitFound : kExitClean;
}

}  // namespace

int RunScanCli(const std::vector<NativeString>& args, std::ostream& out, std::ostream& err,
               const CliEnvironment& env) {
  auto parsed = ParseOptions(args);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    return UsageFailure(err, usage->message);
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) {
    out << kHelp << std::flush;
    return kExitClean;
  }
  if (options.version) {
    out << "scancli " SCANCLI_VERSION "\n" << std::flush;
    return kExitClean;
  }

  scan::FileSystem& fs = env.fileSystem ? *env.fileSystem : scan::OsFileSystem();
  const BaseLocation base = LocateBase(options.base, env.executable);
  if (options.yara) return ExportYara(base, fs, out, err);

  std::optional<std::vector<NativeString>> files = CollectFiles(options, env);
  if (!files) {
    return UsageFailure(err, "не удалось прочитать список файлов " + ToUtf8(*options.list));
  }
  return Scan(options, base, std::move(*files), fs, out, err, env);
}

}  // namespace scancli
