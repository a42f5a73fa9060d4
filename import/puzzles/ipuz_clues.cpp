#include "import/puzzles/ipuz_clues.h"

#include <algorithm>
#include <iterator>

#include "import/puzzles/puzzle_text.h"

namespace {

using Kind = JsonScalar::Kind;

bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// The direction a list's name gives: 1 across, 0 down, -1 neither.
int directionOf(const std::string& name) {
  const std::string direction = name.substr(0, name.find(':'));
  if (equalsIgnoringCase(direction, "Across")) return 1;
  if (equalsIgnoringCase(direction, "Down")) return 0;
  return -1;
}

long wholeValue(const JsonScalar& v) {
  return v.kind == Kind::kInteger ? static_cast<long>(v.integer)
                                  : static_cast<long>(v.unsignedInteger);
}

}  // namespace

IpuzClues::IpuzClues(const IpuzGrid& grid, const std::vector<NumberedWord>& numbered,
                     size_t fileBytes)
    : g_(grid), numbered_(numbered), budget_(fileBytes) {
  for (const NumberedWord& w : numbered_) inOrder_[w.across ? 1 : 0].push_back(&w);
}

void IpuzClues::startClue(Form form) {
  form_ = form;
  elements_ = 0;
  member_ = Member::kOther;
  number_ = 0;
  textIsString_ = haveCells_ = false;
  text_.clear();
}

void IpuzClues::addClue() {
  const bool across = direction_ == 1;
  if (form_ == Form::kString && list_.count < inOrder_[direction_].size()) {
    number_ = inOrder_[direction_][list_.count]->number;
  }
  std::string answer;
  bool complete = true;
  if (haveCells_) {
    answer = std::move(cellsAnswer_);
    complete = cellsComplete_;
  } else {
    int x, y;
    if (number_ > 0 && ipuzWordStart(g_, numbered_, number_, across, x, y)) {
      answer = g_.grid.wordFrom(x, y, across ? 1 : 0, across ? 0 : 1, complete);
    } else {
      complete = false;
    }
  }
  tooMany_ = !budget_.append(
      all_, {complete ? std::move(answer) : std::string(), plainClueText(utf8FromEither(text_)),
             number_, across ? ClueDirection::across : ClueDirection::down});
  ++list_.count;
}

// A cell that is malformed, outside, not open or without a letter makes the answer
// incomplete; the cells after it are not looked at.
void IpuzClues::addCell() {
  if (cellsStopped_) return;
  const long cx = cellX_ - 1, cy = cellY_ - 1;
  if (cellParts_ < 2 || !cellWhole_ || cx < 0 || cy < 0 || cx >= g_.grid.width() ||
      cy >= g_.grid.height() || !g_.grid.open(static_cast<int>(cx), static_cast<int>(cy))) {
    cellsComplete_ = false;
    cellsStopped_ = true;
    return;
  }
  const std::string_view t = g_.grid.text(static_cast<int>(cx), static_cast<int>(cy));
  if (t.empty()) cellsComplete_ = false;
  if (cellsAnswer_.size() + t.size() > kMaxAnswerBytes) {
    cellsComplete_ = false;
    cellsStopped_ = true;
    return;
  }
  cellsAnswer_ += t;
}

void IpuzClues::scalar(size_t depth, const JsonScalar& v) {
  if (depth > 0 && !object_) return;
  if (depth == 1) {
    listIsArray_ = false;
    if (direction_ >= 0) lists_.erase(name_);
  } else if (depth == 2 && reading()) {
    if (v.kind == Kind::kString) {
      startClue(Form::kString);
      text_.assign(v.text);
      addClue();
    } else {
      list_.damaged = true;
    }
  } else if (depth == 3 && reading() && form_ == Form::kArray) {
    if (elements_ == 0) number_ = ipuzClueNumber(v);
    if (elements_ == 1) {
      textIsString_ = v.kind == Kind::kString;
      text_.assign(v.text);
    }
    ++elements_;
  } else if (depth == 3 && reading() && form_ == Form::kObject) {
    if (member_ == Member::kClue) {
      textIsString_ = v.kind == Kind::kString;
      text_.assign(v.text);
    } else if (member_ == Member::kNumber) {
      number_ = ipuzClueNumber(v);
    } else if (member_ == Member::kCells) {
      haveCells_ = false;
    }
  } else if (depth == 4 && inCells()) {
    cellParts_ = 0;  // a cell that is no array
    addCell();
  } else if (depth == 5 && inCells()) {
    if (cellParts_ == 0) cellX_ = wholeValue(v);
    if (cellParts_ == 1) cellY_ = wholeValue(v);
    if (cellParts_ < 2 && !isWholeNumber(v)) cellWhole_ = false;
    ++cellParts_;
  }
}

void IpuzClues::open(size_t depth, bool object) {
  if (depth > 0 && !object_) return;
  if (depth == 0) {
    object_ = object;
    // Files give about one clue a word.
    if (object_) {
      const size_t clues = inOrder_[0].size() + inOrder_[1].size();
      all_.reserve(clues);
      tooMany_ = !budget_.take(clues * sizeof(PuzzleClue));
    }
  } else if (depth == 1) {
    listIsArray_ = !object;
    list_ = List();
    list_.first = all_.size();
    if (object && direction_ >= 0) lists_.erase(name_);
  } else if (depth == 2 && reading()) {
    startClue(object ? Form::kObject : Form::kArray);
  } else if (depth == 3 && reading() && form_ == Form::kArray) {
    if (elements_ == 1) textIsString_ = false;
    ++elements_;  // a first element that is no scalar gives number 0
  } else if (depth == 3 && reading() && form_ == Form::kObject) {
    if (member_ == Member::kClue) textIsString_ = false;
    if (member_ == Member::kNumber) number_ = 0;
    if (member_ == Member::kCells) {
      haveCells_ = !object;
      cellsComplete_ = true;
      cellsStopped_ = false;
      cellsAnswer_.clear();
    }
  } else if (depth == 4 && inCells()) {
    cellParts_ = 0;
    cellWhole_ = !object;
    if (object) addCell();
  } else if (depth == 5 && inCells()) {
    if (cellParts_ < 2) cellWhole_ = false;
    ++cellParts_;
  }
}

void IpuzClues::key(size_t depth, const std::string& key) {
  if (depth > 0 && !object_) return;
  if (depth == 1) {
    name_ = key;
    direction_ = directionOf(key);
  } else if (depth == 3 && reading() && form_ == Form::kObject) {
    member_ = key == "clue"     ? Member::kClue
              : key == "number" ? Member::kNumber
              : key == "cells"  ? Member::kCells
                                : Member::kOther;
  }
}

void IpuzClues::close(size_t depth, bool object) {
  if (depth > 0 && !object_) return;
  if (depth == 1 && !object && direction_ >= 0) {
    lists_[name_] = list_;
  } else if (depth == 2 && reading()) {
    if ((form_ == Form::kArray && elements_ < 2) || !textIsString_) {
      list_.damaged = true;
    } else {
      addClue();
    }
  } else if (depth == 4 && inCells() && !object) {
    addCell();
  }
}

bool IpuzClues::take(std::vector<PuzzleClue>& clues, std::string& error) {
  if (tooMany_) return fail(error, ClueBytes::kTooMany);
  std::vector<const List*> order;
  for (const int direction : {1, 0}) {
    for (const auto& [name, list] : lists_) {
      if (directionOf(name) != direction) continue;
      if (list.damaged) return fail(error, "damaged ipuz clue in \"" + utf8FromEither(name) + "\"");
      order.push_back(&list);
    }
  }
  // Usually the lists came in this order, and the clues are taken as they are.
  size_t at = 0;
  for (const List* list : order) at = list->first == at ? at + list->count : SIZE_MAX;
  if (at == all_.size()) {
    clues = std::move(all_);
    return true;
  }
  size_t total = 0;
  for (const List* list : order) total += list->count;
  clues.clear();
  clues.reserve(total);
  for (const List* list : order) {
    const auto first = all_.begin() + static_cast<ptrdiff_t>(list->first);
    std::move(first, first + static_cast<ptrdiff_t>(list->count), std::back_inserter(clues));
  }
  std::vector<PuzzleClue>().swap(all_);
  return true;
}
