#include "ui/window_run.h"

#include <algorithm>
#include <utility>

#include "scan/account_texts.h"

using Command = WindowRun::Command;

const char* const WindowRun::kNoFilesText = "В выбранных папках нет файлов для проверки";
const char* const WindowRun::kListingStoppedText = "Составление списка остановлено";

const char* WindowRun::NameOf(Command command) {
  switch (command) {
    case Command::OpenDialog: return "OpenDialog";
    case Command::StartListing: return "StartListing";
    case Command::ListingWaits: return "ListingWaits";
    case Command::StopListing: return "StopListing";
    case Command::TakeList: return "TakeList";
    case Command::DropList: return "DropList";
    case Command::ScanWaits: return "ScanWaits";
    case Command::StartScan: return "StartScan";
    case Command::StopScan: return "StopScan";
    case Command::CloseWaits: return "CloseWaits";
    case Command::CloseNow: return "CloseNow";
    case Command::SayWord: return "SayWord";
    case Command::ShowScanFile: return "ShowScanFile";
  }
  return "?";
}

bool WindowRun::Answer::Has(Command command) const {
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

WindowRun::Answer WindowRun::StartAsked(bool listHasFiles) {
  Answer answer;
  listHasFiles_ = listHasFiles;
  if (closing_ || scanning_) return answer;
  if (listing_ || dialogOpen_) {
    // The list the user means is not there yet: the start is for it.
    startWaits_ = true;
    answer.commands.push_back(Command::ScanWaits);
    return answer;
  }
  if (listHasFiles_) Start(answer);
  return answer;
}

WindowRun::Answer WindowRun::DialogAsked() {
  Answer answer;
  if (closing_ || dialogOpen_) return answer;
  dialogOpen_ = true;
  answer.commands.push_back(Command::OpenDialog);
  return answer;
}

WindowRun::Answer WindowRun::DialogCancelled() {
  Answer answer;
  dialogOpen_ = false;
  if (closing_) {
    CloseIfIdle(answer);
    return answer;
  }
  StartIfWaiting(answer);
  return answer;
}

WindowRun::Answer WindowRun::DialogChosen(bool hasFiles) {
  Answer answer;
  dialogOpen_ = false;
  if (closing_) {
    answer.commands.push_back(Command::DropList);
    CloseIfIdle(answer);
    return answer;
  }
  answer.commands.push_back(Command::TakeList);
  listHasFiles_ = hasFiles;
  if (listing_) {
    // Newer than the listing under way and than what waits to be listed:
    // neither is taken. Label2 is settled when the listing returns.
    waiting_.reset();
    StopWalk(Walk::Replaced, answer);
  } else {
    ListReplaced(answer);
  }
  StartIfWaiting(answer);
  return answer;
}

WindowRun::Answer WindowRun::Named(NamedPaths paths) {
  Answer answer;
  if (closing_) return answer;
  if (listing_) {
    // One listing at a time: the one under way stops at its next folder,
    // and these are listed when it has returned.
    StopWalk(Walk::Superseded, answer);
    answer.commands.push_back(Command::ListingWaits);
    waiting_ = std::move(paths);
    return answer;
  }
  answer.commands.push_back(Command::StartListing);
  answer.toList = std::move(paths);
  listing_ = true;
  walk_ = Walk::Wanted;
  return answer;
}

WindowRun::Answer WindowRun::EscPressed() {
  Answer answer;
  if (ScanGoesOn()) {
    answer.commands.push_back(Command::StopScan);
    scanStopping_ = true;
  }
  // A listing whose list was replaced by the dialog's has nothing left to
  // stop, unless newer paths wait after it.
  if (listing_ && walk_ != Walk::Replaced) StopWalk(Walk::Stopped, answer);
  waiting_.reset();
  startWaits_ = false;
  return answer;
}

WindowRun::Answer WindowRun::CloseAsked() {
  Answer answer;
  if (!Busy()) {
    answer.commands.push_back(Command::CloseNow);
    return answer;
  }
  if (ScanGoesOn()) answer.commands.push_back(Command::StopScan);
  if (ListingGoesOn()) answer.commands.push_back(Command::StopListing);
  closing_ = true;
  waiting_.reset();
  startWaits_ = false;
  answer.commands.push_back(Command::CloseWaits);
  return answer;
}

WindowRun::Answer WindowRun::ListingEnded(bool complete, bool hasFiles, std::uint64_t unreadFolders) {
  Answer answer;
  listing_ = false;
  const Walk walk = std::exchange(walk_, Walk::Wanted);
  const bool take = complete && walk == Walk::Wanted && !closing_;
  answer.commands.push_back(take ? Command::TakeList : Command::DropList);
  if (take) listHasFiles_ = hasFiles;
  if (closing_) {
    CloseIfIdle(answer);
    return answer;
  }
  if (waiting_) {
    answer.commands.push_back(Command::StartListing);
    answer.toList = std::move(*waiting_);
    waiting_.reset();
    listing_ = true;
    return answer;
  }

  // The last listing of a run of them: its word tells how it ended. Folders
  // it could not read are said even when it found files, so that a list
  // that leaves part of a tree out never looks whole.
  WordKind word = WordKind::None;
  if (take && unreadFolders > 0) {
    word = WordKind::FoldersUnread;
  } else if (take && !hasFiles) {
    word = WordKind::NoFiles;
  }
  if (walk == Walk::Stopped) word = WordKind::ListingStopped;
  const bool newList = take || walk == Walk::Replaced;
  if (word != WordKind::None) {
    word_ = word;
    unreadFolders_ = unreadFolders;
  } else if (newList && ListingWord()) {
    word_ = WordKind::None;
  }
  // During a scan Label2 shows the scan's file: the word waits for the
  // scan's end.
  if (scanning_) {
    answer.commands.push_back(Command::ShowScanFile);
  } else {
    Say(answer);
  }
  StartIfWaiting(answer);
  return answer;
}

WindowRun::Answer WindowRun::ScanEnded(const std::string& words) {
  Answer answer;
  scanning_ = false;
  scanStopping_ = false;
  if (closing_) {
    CloseIfIdle(answer);
    return answer;
  }
  // The scan's own words go before a listing's that fell due during it.
  if (!words.empty()) {
    word_ = WordKind::ScanWords;
    scanWords_ = words;
  }
  Say(answer);
  return answer;
}

std::string WindowRun::Word() const {
  switch (word_) {
    case WordKind::Fresh: return "-";
    case WordKind::None: return {};
    case WordKind::ScanWords: return scanWords_;
    case WordKind::NoFiles: return kNoFilesText;
    case WordKind::ListingStopped: return kListingStoppedText;
    case WordKind::FoldersUnread: return scan::UnreadFoldersText(unreadFolders_);
  }
  return {};
}

void WindowRun::StopWalk(Walk why, Answer& answer) {
  if (ListingGoesOn()) answer.commands.push_back(Command::StopListing);
  walk_ = why;
}

void WindowRun::Start(Answer& answer) {
  // Whatever Label2 said about the last scan or listing is over; the "-"
  // of a window that has run nothing yet gives way to the first file.
  if (word_ != WordKind::None && word_ != WordKind::Fresh) Say(answer);
  word_ = WordKind::None;
  answer.commands.push_back(Command::StartScan);
  scanning_ = true;
  scanStopping_ = false;
  startWaits_ = false;
}

void WindowRun::StartIfWaiting(Answer& answer) {
  if (!startWaits_ || Busy()) return;
  startWaits_ = false;
  if (listHasFiles_) Start(answer);
}

void WindowRun::CloseIfIdle(Answer& answer) {
  if (!Busy()) answer.commands.push_back(Command::CloseNow);
}

void WindowRun::ListReplaced(Answer& answer) {
  if (!ListingWord()) return;
  word_ = WordKind::None;
  // During a scan Label2 shows the scan's file, not the word.
  if (!scanning_) Say(answer);
}

void WindowRun::Say(Answer& answer) {
  // The word is read when the command is carried out, after the whole
  // answer was made: once is enough.
  if (!answer.Has(Command::SayWord)) answer.commands.push_back(Command::SayWord);
}
