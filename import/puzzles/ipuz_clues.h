// The clues of an ipuz file as its reader takes them from the stream of the "clues" member
// (visitJson), with their answers from the grid read before: the lists whose name, up to a
// colon, is Across or Down (in any letter case), each clue a string (the next word of the
// direction's standard numbering), a [number, text] pair or an object with "number", "clue"
// and optionally "cells".
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "import/puzzles/clue_bytes.h"
#include "import/puzzles/ipuz_grid.h"
#include "import/puzzles/json_stream.h"
#include "import/puzzles/puzzle.h"

class IpuzClues {
 public:
  // Clues for `grid` (read, its labels sorted) and its standard numbering `numbered`, both
  // outliving this; the clues kept are bounded by `fileBytes` (ClueBytes).
  IpuzClues(const IpuzGrid& grid, const std::vector<NumberedWord>& numbered, size_t fileBytes);
  void scalar(size_t depth, const JsonScalar& value);
  void open(size_t depth, bool object);
  void key(size_t depth, const std::string& key);
  void close(size_t depth, bool object);

  // True when the member read was an object.
  bool isObject() const { return object_; }
  // Moves the clues into `clues`, all across lists before all down lists, each kind in the
  // order of the lists' names, and a list given twice counting as its last; false with what
  // is wrong when a clue is none of the forms or the clues cost more than their bound.
  bool take(std::vector<PuzzleClue>& clues, std::string& error);

 private:
  // A list: where its clues are among all read, and whether one of them is none of the forms.
  struct List {
    size_t first = 0, count = 0;
    bool damaged = false;
  };
  enum class Form { kString, kArray, kObject };
  enum class Member { kOther, kClue, kNumber, kCells };

  bool reading() const { return listIsArray_ && direction_ >= 0 && !list_.damaged && !tooMany_; }
  bool inCells() const { return reading() && haveCells_ && member_ == Member::kCells; }
  void startClue(Form form);
  void addClue();
  void addCell();

  const IpuzGrid& g_;
  const std::vector<NumberedWord>& numbered_;
  std::vector<const NumberedWord*> inOrder_[2];  // down, across: for clues given as strings
  ClueBytes budget_;
  bool tooMany_ = false;  // past the budget: nothing more is read
  bool object_ = false;
  // The clues of every list in the order read (a list given again leaves its first clues
  // unused), and the lists by name.
  std::vector<PuzzleClue> all_;
  std::map<std::string, List> lists_;
  // The list being read: its name and direction (1 across, 0 down, -1 neither).
  std::string name_;
  int direction_ = -1;
  bool listIsArray_ = false;
  List list_;
  // The clue being read.
  Form form_ = Form::kString;
  size_t elements_ = 0;             // of an array
  Member member_ = Member::kOther;  // of an object, the one being read
  int number_ = 0;
  bool textIsString_ = false;
  std::string text_;
  // Its "cells", and the cell being read ([x, y]).
  bool haveCells_ = false, cellsComplete_ = true, cellsStopped_ = false;
  std::string cellsAnswer_;
  size_t cellParts_ = 0;
  bool cellWhole_ = true;
  long cellX_ = 0, cellY_ = 0;
};
