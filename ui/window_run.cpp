#include "ui/window_run.h"

#include <algorithm>
#include <utility>

using Command = WindowRun::Command;

const wchar_t* const WindowRun::kNoFilesText = L"В выбранных папках нет файлов для проверки";
const wchar_t* const WindowRun::kListingStoppedText = L"Составление списка остановлено";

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
    case Command::LabelNoFiles: return "LabelNoFiles";
    case Command::LabelListingStopped: return "LabelListingStopped";
    case Command::LabelAsBefore: return "LabelAsBefore";
    case Command::LabelEmpty: return "LabelEmpty";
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

WindowRun::Answer WindowRun::ListingEnded(bool complete, bool hasFiles) {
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

  // The last listing of a run of them: Label2 tells how it ended.
  Word word = Word::None;
  if (take && !hasFiles) word = Word::NoFiles;
  if (walk == Walk::Stopped) word = Word::ListingStopped;
  const bool newList = take || walk == Walk::Replaced;
  if (scanning_) {
    // Label2 shows the scan's file: the word waits for the scan's end.
    answer.commands.push_back(Command::LabelAsBefore);
    if (word != Word::None) {
      word_ = word;
    } else if (newList) {
      ListReplaced(answer);
    }
  } else if (word != Word::None) {
    answer.commands.push_back(word == Word::NoFiles ? Command::LabelNoFiles
                                                    : Command::LabelListingStopped);
    word_ = word;
  } else if (newList && ListingWord()) {
    ListReplaced(answer);
  } else {
    answer.commands.push_back(Command::LabelAsBefore);
  }
  StartIfWaiting(answer);
  return answer;
}

WindowRun::Answer WindowRun::ScanEnded(bool labelSaysHowFar) {
  Answer answer;
  scanning_ = false;
  scanStopping_ = false;
  if (closing_) {
    CloseIfIdle(answer);
    return answer;
  }
  if (labelSaysHowFar) {
    word_ = Word::HowFar;
  } else if (word_ == Word::NoFiles) {
    answer.commands.push_back(Command::LabelNoFiles);
  } else if (word_ == Word::ListingStopped) {
    answer.commands.push_back(Command::LabelListingStopped);
  }
  return answer;
}

void WindowRun::StopWalk(Walk why, Answer& answer) {
  if (ListingGoesOn()) answer.commands.push_back(Command::StopListing);
  walk_ = why;
}

void WindowRun::Start(Answer& answer) {
  // Whatever Label2 said about the last scan or listing is over.
  if (word_ != Word::None) answer.commands.push_back(Command::LabelEmpty);
  word_ = Word::None;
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
  word_ = Word::None;
  // During a scan Label2 shows the scan's file, not the word.
  if (!scanning_) answer.commands.push_back(Command::LabelEmpty);
}
