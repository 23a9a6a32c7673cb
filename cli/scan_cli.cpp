#include "cli/scan_cli.h"

#include <chrono>
#include <optional>
#include <variant>

#include "cli/base_location.h"
#include "cli/list_file.h"
#include "cli/options.h"
#include "cli/path_list.h"
#include "cli/printable.h"
#include "cli/report.h"
#include "cli/yara_rules.h"
#include "scan/folder_walk.h"
#include "scan/scan_files.h"
#include "scan/signature_base.h"
#include "scan/account_texts.h"

namespace scancli {
namespace {

constexpr char kHelpTail[] =
    "\n"
    "Находки выводятся строками \"ПУТЬ: ИМЯ FOUND at СМЕЩЕНИЕ\" (с --json - JSON\n"
    "Lines), сообщения и итоги - в стандартный поток ошибок. Управляющие символы\n"
    "и байты не из UTF-8 в путях записываются как \\xHH, обратная косая черта\n"
    "вне Windows - как \\\\, так что одна находка - всегда одна строка.\n"
    "Строка списка из одних пробелов - имя файла, только если такой файл есть;\n"
    "иначе она пропускается, как пустая. Список читается в UTF-16 (с меткой\n"
    "порядка байтов в начале) или в UTF-8; в Windows список не в UTF-8 - в\n"
    "кодовой странице ANSI.\n"
    "\n"
    "Коды возврата: 1 - найдены сигнатуры; иначе 2 - что-то не удалось: файл\n"
    "не проверен, база недоступна, проверка остановлена, ошибка ввода-вывода,\n"
    "неверные параметры; иначе 0 - все файлы проверены, ничего не найдено.\n"
    "Если стандартный вывод не удалось записать, код 2 и при находках.\n";

std::string HelpText() {
  return UsageLines() + "Проверяет файлы по базе сигнатур.\n\n" + OptionsHelp() + kHelpTail;
}

// The status the scan's account gives: something found, or else anything
// unchecked or unreached, or else clean.
int ExitStatus(const scan::ScanAccount& account) {
  if (account.findings > 0) return kExitFound;
  return account.Clean() ? kExitClean : kExitError;
}

// Whether the run is to stop early: the user interrupted it, or standard
// output has failed. Asked by the walk before every folder and by the scan
// before every entry and probe. Once true, stays true.
class StopSignal {
 public:
  StopSignal(const Report& report, const CliEnvironment& env) : report_(report), env_(env) {}

  bool Stopping() {
    if (!stopping_) {
      interrupted_ = env_.interrupted && env_.interrupted();
      stopping_ = interrupted_ || report_.outputFailed();
    }
    return stopping_;
  }
  bool interrupted() const { return interrupted_; }

 private:
  const Report& report_;
  const CliEnvironment& env_;
  bool stopping_ = false;
  bool interrupted_ = false;
};

// Reports what the scan tells, drives the progress line from the scan's
// account and stops the scan when the run is to stop: between any two
// entries, before anything of the next is opened, and at every probe.
class CliObserver final : public scan::ScanObserver {
 public:
  CliObserver(Report& report, ProgressLine& progress, StopSignal& stop)
      : report_(report), progress_(progress), stop_(stop) {}

  bool EntryStarting(std::size_t) override { return !stop_.Stopping(); }
  bool ProbeAnnounced(const scan::Path&) override { return !stop_.Stopping(); }

  void FindingMade(const scan::Finding& finding) override {
    progress_.Clear();
    report_.Finding(finding);
  }

  void FileFinished(const scan::Path&) override {}

  void FileSkipped(const scan::Path& path, scan::IoError why) override {
    progress_.Clear();
    report_.Unchecked(path, why, scan::UncheckedAt::Open);
  }

  // Nothing of the file from the failed probe on was compared: it was not
  // checked, whatever its earlier probes found.
  void ReadFailed(const scan::Path& path, scan::IoError why) override {
    progress_.Clear();
    report_.Unchecked(path, why, scan::UncheckedAt::Read);
  }

  void TurnEnded(const scan::ScanAccount& soFar) override { progress_.Update(soFar.Reached()); }

  // Ctrl+C ends a wait for a file that does not answer within a tenth of
  // a second, and the run with it: the file is reported unchecked.
  bool Await(scan::Awaited& answer, const scan::Path*) override {
    while (!answer.WaitFor(std::chrono::milliseconds(100))) {
      if (stop_.Stopping()) return false;
    }
    return true;
  }

 private:
  Report& report_;
  ProgressLine& progress_;
  StopSignal& stop_;
};

int UsageFailure(std::ostream& err, const std::string& message) {
  err << "scancli: " << message << " (справка: scancli --help)\n" << std::flush;
  return kExitError;
}

OutputFailure FailureOf(const CliEnvironment& env) {
  return env.outputFailure ? env.outputFailure() : OutputFailure{};
}

std::string Describe(const OutputFailure& failure) {
  return "не удалось записать в стандартный вывод" +
         (failure.reason.empty() ? "" : ": " + failure.reason);
}

// Says why standard output failed, unless its reader has gone.
void ReportOutputFailure(const CliEnvironment& env, std::ostream& err) {
  const OutputFailure failure = FailureOf(env);
  if (!failure.pipeClosed) err << "scancli: " << Describe(failure) << '\n' << std::flush;
}

// Writes a whole text to standard output; the status of having done so.
int WriteOut(const std::string& text, std::ostream& out, std::ostream& err,
             const CliEnvironment& env) {
  if (out << text << std::flush) return kExitClean;
  ReportOutputFailure(env, err);
  return kExitError;
}

int ExportYara(const BaseLocation& base, scan::FileSystem& fs, std::ostream& out,
               std::ostream& err, const CliEnvironment& env) {
  Report report(OutputFormat::Human, true, Flushing::EachLine, out, err);
  auto file = scan::OpenBase(fs, base.path);
  if (!file) {
    report.Message(ToUtf8(scan::UnopenedBaseMessage(base.path, file.error())));
    return kExitError;
  }
  // A base without records gives no rules; that is said, and is no error.
  const std::uint64_t records = scan::RecordCountOf(**file);
  if (records == 0) {
    report.Message("предупреждение: " + ToUtf8(scan::NoRecordsMessage(base.path, (*file)->Size())));
  }
  if (auto error = WriteYaraRules(**file, records, out)) {
    report.Message(scan::IoErrorBoxText(error->code));
    return kExitError;
  }
  if (!out) {
    ReportOutputFailure(env, err);
    return kExitError;
  }
  return kExitClean;
}

// The files from the arguments, then those from the list; or why the list
// cannot be used. A list read in the system's 8-bit code page, not being
// UTF-8, is said so on `err`. A list entry of spaces only is kept only if
// a file of that name exists (a folder does not count): otherwise it is
// taken for a blank line.
std::variant<std::vector<NativeString>, std::string> CollectFiles(const Options& options,
                                                                  const CliEnvironment& env,
                                                                  scan::FileSystem& fs, std::ostream& err) {
  std::vector<NativeString> files;
  for (const scan::Path& file : options.files) files.push_back(file.native());
  if (!options.list) return files;

  const std::string name = "список " + PrintablePath(*options.list) + ": ";
  const ListFormat format = options.nullSeparated ? ListFormat::NulSeparated : ListFormat::Lines;
  std::variant<PathList, ListError> listed = ListError{"не удалось открыть"};
  if (options.list->native() == scan::Path("-").native()) {
    if (env.standardInput) listed = ReadPathList(*env.standardInput, format);
  } else {
    std::variant<std::string, ListError> bytes = ReadListFile(*options.list, fs);
    if (const auto* error = std::get_if<ListError>(&bytes)) {
      listed = *error;
    } else {
      listed = ReadPathList(std::get<std::string>(bytes), format);
    }
  }
  if (const auto* error = std::get_if<ListError>(&listed)) return name + error->message;
  PathList& list = std::get<PathList>(listed);
  if (list.codePage) {
    err << "scancli: " << name << "не в UTF-8, читается в кодовой странице " << *list.codePage << " (ANSI)\n"
        << std::flush;
  }
  for (NativeString& entry : list.paths) {
    // Asked after what the name is, not opened: an existing file counts
    // whoever holds it, and a name that reads as no file at all (Windows
    // cannot read "   " as a plain path) is no file of that name.
    if (OnlySpaces(entry)) {
      const scan::Result<scan::EntryKind> kind = fs.KindOf(scan::Path(entry));
      if (!kind || *kind != scan::EntryKind::File) continue;
    }
    files.push_back(std::move(entry));
  }
  return files;
}

}  // namespace

std::string RespeltNotice(const scan::Path& named, const scan::Path& read) {
  return PrintablePath(named) + ": такого имени нет; проверяется " + PrintablePath(read) +
         " (так Windows читает имя без точек и пробелов в конце)";
}

std::string SubfolderHint(const scan::Path& folder) {
  return "вложенные папки в " + PrintablePath(folder) +
         " не просмотрены; с -r проверяются и они";
}

namespace {

// Says which folders could not be listed, and, once per run, that a named
// folder's subfolders were not entered; a stop ends the walk, before the
// next named path as before the next folder.
class FolderWalkReport final : public scan::WalkObserver {
 public:
  FolderWalkReport(Report& report, StopSignal& stop, bool hints)
      : report_(report), stop_(stop), hints_(hints) {}

  bool NamedEntry(const scan::Path::string_type&) override { return !stop_.Stopping(); }
  bool FolderEntered(const scan::Path&) override { return !stop_.Stopping(); }
  void FolderUnreadable(const scan::Path& folder, scan::IoError why) override {
    report_.Unchecked(folder, why, scan::UncheckedAt::Listing);
  }
  // A folder whose files all lie in subfolders would otherwise give
  // "Файлов: 0" and a clean status without a word.
  void SubfoldersNotEntered(const scan::Path& folder) override {
    if (!hints_ || hinted_) return;
    hinted_ = true;
    report_.Message(SubfolderHint(report_.Shown(folder)));
  }

 private:
  Report& report_;
  StopSignal& stop_;
  const bool hints_;
  bool hinted_ = false;
};

// Says how the run ended: the message of a run that ended early, the
// summary of the scan's account, and what became of standard output;
// returns the exit status.
int Finish(const scan::ScanAccount& account, const BaseLocation& base, const StopSignal& stop,
           Report& report, const CliEnvironment& env) {
  std::string message = ToUtf8(scan::EndingMessage(account, base.path));
  std::optional<OutputFailure> failure;
  if (report.outputFailed()) failure = FailureOf(env);
  if (failure && failure->pipeClosed) return kExitError;  // its reader wants nothing more
  if (account.end == scan::ScanEnd::Stopped && message.empty()) {
    // Only an interruption or a failed output stops a run without a word of its own.
    message = stop.interrupted() ? "проверка прервана" : Describe(FailureOf(env));
  }
  if (account.EndedEarly()) {
    report.Message(message);
  } else if (failure) {
    report.Message(Describe(*failure));
  }
  report.Summary(account, message);
  report.Flush();
  if (!failure && report.outputFailed()) {
    failure = FailureOf(env);
    if (!failure->pipeClosed) report.Message(Describe(*failure));
  }
  if (failure) return kExitError;
  return ExitStatus(account);
}

int Scan(const Options& options, const BaseLocation& base, const std::vector<NativeString>& named,
         scan::FileSystem& fs, std::ostream& out, std::ostream& err, const CliEnvironment& env) {
  Report report(options.json ? OutputFormat::JsonLines : OutputFormat::Human, options.quiet,
                env.outputIsFile ? Flushing::InBlocks : Flushing::EachLine, out, err);
  StopSignal stop(report, env);
  NamedForms forms(fs, named);
  for (const NamedForms::Respelt& r : forms.respelt()) report.Message(RespeltNotice(r.named, r.read));
  report.ShowPathsAs(std::move(forms));

  // Measured at the start, as the window does at every Начать: a base
  // missing now, held by another program, or without records, would leave
  // no file checked.
  const scan::BaseMeasure measure = scan::MeasureBase(fs, base.path);
  if (measure.Unusable()) {
    // No folder is listed for a scan that cannot run, but the named paths
    // are told apart, so that the summary counts folders as folders.
    scan::WalkObserver quiet;
    scan::ScanAccount account = scan::UnscannedAccount(
        scan::ExpandNamedPaths(fs, named, scan::Depth::NamedOnly, quiet), scan::ScanEnd::Completed);
    measure.EndScan(account);
    return Finish(account, base, stop, report, env);
  }

  FolderWalkReport walkReport(report, stop, !options.quiet);
  scan::WalkResult walked = scan::ExpandNamedPaths(
      fs, named, options.recursive ? scan::Depth::WholeTree : scan::Depth::OwnFiles, walkReport);
  if (walked.stopped) {
    // Nothing is checked once the run is to stop; what the walk found and
    // what it did not get to are counted as not reached.
    scan::ScanAccount account = scan::UnscannedAccount(std::move(walked), scan::ScanEnd::Stopped);
    account.records = measure.Records();
    return Finish(account, base, stop, report, env);
  }

  ProgressLine progress(err, env.errorIsTerminal && !options.quiet, walked.files.size(), env.clock);
  CliObserver observer(report, progress, stop);
  const scan::ScanAccount account =
      scan::ScanFiles(scan::FixedFileList::Of(std::move(walked.files)), measure, base.path, observer,
                      fs, std::move(walked.unreadable));
  progress.Clear();
  report.Flush();
  return Finish(account, base, stop, report, env);
}

}  // namespace

int RunScanCli(const std::vector<NativeString>& args, std::ostream& out, std::ostream& err,
               const CliEnvironment& env) {
  auto parsed = ParseOptions(args);
  if (const auto* usage = std::get_if<UsageError>(&parsed)) {
    return UsageFailure(err, usage->message);
  }
  const Options& options = std::get<Options>(parsed);
  if (options.help) return WriteOut(HelpText(), out, err, env);
  if (options.version) return WriteOut("scancli " SCANCLI_VERSION "\n", out, err, env);

  scan::FileSystem& fs = env.fileSystem ? *env.fileSystem : scan::OsFileSystem();
  const BaseLocation base = LocateBase(options.base, env.executable);
  if (options.yara) return ExportYara(base, fs, out, err, env);

  auto files = CollectFiles(options, env, fs, err);
  if (const auto* message = std::get_if<std::string>(&files)) {
    err << "scancli: " << *message << '\n' << std::flush;
    return kExitError;
  }
  return Scan(options, base, std::get<std::vector<NativeString>>(files), fs, out, err, env);
}

}  // namespace scancli
