// ipuz, the JSON puzzle format: "kind" names the puzzle type (crosswords only here),
// "dimensions" the grid, "puzzle" its squares (numbers, the "block" text, null for an omitted
// square, or objects with "cell"), "solution" the letters (strings of one or more letters, or
// objects with "value"), and "clues" the clue lists by direction, each clue a string, a
// [number, text] pair or an object with "number", "clue" and optionally "cells".
#include <map>
#include <nlohmann/json.hpp>

#include "import/puzzles/puzzle.h"
#include "import/puzzles/puzzle_grid.h"
#include "import/puzzles/puzzle_text.h"

namespace {

using Json = nlohmann::json;

// Grids larger than this are refused: no crossword is near it, and the grid is held in memory.
constexpr long kMaxSide = 1000;
constexpr size_t kMaxNesting = 200;

bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// The deepest nesting of arrays and objects in a JSON text (strings skipped).
size_t nestingDepth(std::string_view text) {
  size_t depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

// The member `name` of `object`, or null when `object` is no object or has none.
const Json* member(const Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(name);
  return it == object.end() ? nullptr : &*it;
}

std::string stringField(const Json& doc, const char* name) {
  const auto it = doc.find(name);
  if (it == doc.end() || !it->is_string()) return {};
  return std::string(trimSpaces(utf8FromEither(it->get_ref<const std::string&>())));
}

// A JSON value as the text it stands for: strings as they are, numbers in decimal.
std::string valueText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  if (v.is_number_unsigned()) return std::to_string(v.get<unsigned long long>());
  return {};
}

// A clue number from a JSON number or a text starting with digits ("12", "12-Across").
int clueNumber(const Json& v) {
  if (v.is_number_integer() || v.is_number_unsigned()) {
    const long long n = v.is_number_integer() ? v.get<long long>() : 0;
    return n > 0 && n < 1000000 ? static_cast<int>(n) : 0;
  }
  if (!v.is_string()) return 0;
  const std::string& s = v.get_ref<const std::string&>();
  int n = 0;
  size_t i = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 1000000; ++i) n = n * 10 + (s[i] - '0');
  return i > 0 && n < 1000000 ? n : 0;
}

// The JSON text of an ipuz file: spaces, a byte-order mark and the old "ipuz(...)" wrapper
// taken off.
std::string_view ipuzJsonText(std::string_view bytes) {
  std::string_view text = trimSpaces(bytes);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text = trimSpaces(text.substr(3));
  // Older files wrap the object as "ipuz({...})".
  if (text.substr(0, 5) == "ipuz(" && !text.empty() && text.back() == ')') {
    text = text.substr(5, text.size() - 6);
  }
  return text;
}

// Parses `text` into `doc`, a JSON object; false with what is wrong when it is too deeply
// nested, no valid JSON or no object.
bool parseIpuzObject(std::string_view text, Json& doc, std::string& error) {
  if (nestingDepth(text) > kMaxNesting) return fail(error, "ipuz JSON nested too deeply");
  doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) return fail(error, "not valid JSON (damaged or truncated ipuz file)");
  if (!doc.is_object()) return fail(error, "not an ipuz puzzle (the JSON is no object)");
  return true;
}

// True when the document's "kind" list names an ipuz crossword.
bool isIpuzCrossword(const Json& doc) {
  bool crossword = false;
  if (const auto kind = doc.find("kind"); kind != doc.end() && kind->is_array()) {
    for (const Json& k : *kind) {
      if (!k.is_string()) continue;
      const std::string& s = k.get_ref<const std::string&>();
      crossword = crossword || s.rfind("http://ipuz.org/crossword", 0) == 0 ||
                  s.rfind("https://ipuz.org/crossword", 0) == 0;
    }
  }
  return crossword;
}

// What is wrong with a JSON value given for a grid side, "" when it is a number.
std::string sideTypeError(const Json* value) {
  if (!value) return "missing";
  switch (value->type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return {};
    case Json::value_t::string:
      return "a string";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::null:
      return "null";
    case Json::value_t::array:
      return "an array";
    default:
      return "an object";
  }
}

// A grid side from a JSON number: a whole number from 1 to kMaxSide (15.0 is 15), else 0.
long sideOf(const Json& value) {
  if (value.is_number_unsigned()) {
    const auto n = value.get<uint64_t>();
    return n >= 1 && n <= static_cast<uint64_t>(kMaxSide) ? static_cast<long>(n) : 0;
  }
  if (value.is_number_integer()) {
    const auto n = value.get<int64_t>();
    return n >= 1 && n <= kMaxSide ? static_cast<long>(n) : 0;
  }
  const double d = value.get<double>();
  return d >= 1 && d <= kMaxSide && d == static_cast<double>(static_cast<long>(d))
             ? static_cast<long>(d)
             : 0;
}

// The grid's size from "dimensions", each side a whole number from 1 to kMaxSide; false with
// what is wrong: the member missing, a side missing or no number, or a side out of range (shown
// as the file writes it).
bool readDimensions(const Json& doc, long& width, long& height, std::string& error) {
  const auto dims = doc.find("dimensions");
  if (dims == doc.end()) return fail(error, "ipuz file without \"dimensions\"");
  if (!dims->is_object()) {
    return fail(error, "damaged ipuz \"dimensions\" (" + sideTypeError(&*dims) +
                           ", expected an object with \"width\" and \"height\")");
  }
  const Json* sides[2] = {member(*dims, "width"), member(*dims, "height")};
  const char* names[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    const std::string wrong = sideTypeError(sides[i]);
    if (wrong == "missing") {
      return fail(error, std::string("ipuz \"dimensions\" without \"") + names[i] + "\"");
    }
    if (!wrong.empty()) {
      return fail(error, std::string("damaged ipuz \"dimensions\" (its \"") + names[i] + "\" is " +
                             wrong + ", expected a number)");
    }
  }
  width = sideOf(*sides[0]);
  height = sideOf(*sides[1]);
  if (width == 0 || height == 0) {
    return fail(error, "bad ipuz dimensions " + sides[0]->dump() + " x " + sides[1]->dump() +
                           " (expected whole numbers from 1 to " + std::to_string(kMaxSide) + ")");
  }
  return true;
}

// The solution grid and the cell numbers the "puzzle" grid labels, as one file gives them.
struct IpuzGrid {
  PuzzleGrid grid;
  // Cell numbers as the puzzle grid labels them, by number.
  std::map<int, std::pair<int, int>> labelled;
  std::string block, empty;  // the texts of a block and of a square without a given letter
};

// Sets square (x, y) of `g` from its "puzzle" shape (null without a layout row) and its
// "solution" value: open, a block or omitted, and its label when it has one.
void readSquare(const Json* shape, const Json& solutionValue, bool haveLayoutRow, int x, int y,
                IpuzGrid& g) {
  if (shape && shape->is_object()) shape = shape->contains("cell") ? &(*shape)["cell"] : nullptr;
  if (shape && shape->is_null()) return;  // omitted square
  const std::string label = shape ? valueText(*shape) : std::string();
  if (!label.empty() && label == g.block) return;
  const Json* value = &solutionValue;
  if (value->is_object()) value = value->contains("value") ? &(*value)["value"] : nullptr;
  if (!value || value->is_null()) {
    if (haveLayoutRow) g.grid.setOpen(x, y, std::string());
    return;
  }
  const std::string letters = valueText(*value);
  if (letters == g.block) return;
  g.grid.setOpen(x, y, letters == g.empty ? std::string() : utf8FromEither(letters));
  const int number = shape ? clueNumber(*shape) : 0;
  if (number > 0 && label != g.empty) g.labelled.emplace(number, std::make_pair(x, y));
}

// Reads the "solution" grid (with the "puzzle" grid's shapes where it has a fitting row) of
// `width` × `height` squares into `g`; false with what is wrong.
bool readGrid(const Json& doc, long width, long height, IpuzGrid& g, std::string& error) {
  const auto solution = doc.find("solution");
  if (solution == doc.end() || !solution->is_array()) {
    return fail(error, "ipuz file without a \"solution\" grid");
  }
  if (solution->size() != static_cast<size_t>(height)) {
    return fail(error, "ipuz solution has " + std::to_string(solution->size()) +
                           " rows for height " + std::to_string(height));
  }
  const auto layout = doc.find("puzzle");
  const bool haveLayout =
      layout != doc.end() && layout->is_array() && layout->size() == static_cast<size_t>(height);

  g.grid = PuzzleGrid(static_cast<int>(width), static_cast<int>(height));
  for (long y = 0; y < height; ++y) {
    const Json& row = (*solution)[static_cast<size_t>(y)];
    if (!row.is_array() || row.size() != static_cast<size_t>(width)) {
      return fail(error, "ipuz solution row " + std::to_string(y + 1) + " is not " +
                             std::to_string(width) + " squares wide");
    }
    const Json* layoutRow = nullptr;
    if (haveLayout) {
      const Json& r = (*layout)[static_cast<size_t>(y)];
      if (r.is_array() && r.size() == static_cast<size_t>(width)) layoutRow = &r;
    }
    for (long x = 0; x < width; ++x) {
      const Json* shape = layoutRow ? &(*layoutRow)[static_cast<size_t>(x)] : nullptr;
      readSquare(shape, row[static_cast<size_t>(x)], layoutRow != nullptr, static_cast<int>(x),
                 static_cast<int>(y), g);
    }
  }
  return true;
}

// Where the word of `number` in a direction starts: by the grid's own labels when it has any
// (an open square), else by the standard numbering `numbered`. False when none is.
bool wordStart(const IpuzGrid& g, const std::vector<NumberedWord>& numbered, int number,
               bool across, int& x, int& y) {
  if (!g.labelled.empty()) {
    const auto it = g.labelled.find(number);
    if (it == g.labelled.end()) return false;
    x = it->second.first;
    y = it->second.second;
    return g.grid.open(x, y);
  }
  for (const NumberedWord& w : numbered) {
    if (w.number == number && w.across == across) {
      x = w.x;
      y = w.y;
      return true;
    }
  }
  return false;
}

// The answer spelled by a clue's "cells" list (1-based [x, y] pairs); `complete` is cleared
// when a cell is malformed, outside, not open or without a letter.
std::string answerOfCells(const Json& cells, const PuzzleGrid& grid, bool& complete) {
  std::string answer;
  for (const Json& cell : cells) {
    if (!cell.is_array() || cell.size() < 2 || !cell[0].is_number_integer() ||
        !cell[1].is_number_integer()) {
      complete = false;
      break;
    }
    const long cx = cell[0].get<long>() - 1, cy = cell[1].get<long>() - 1;
    if (cx < 0 || cy < 0 || cx >= grid.width() || cy >= grid.height() ||
        !grid.open(static_cast<int>(cx), static_cast<int>(cy))) {
      complete = false;
      break;
    }
    const std::string& t = grid.text(static_cast<int>(cx), static_cast<int>(cy));
    if (t.empty()) complete = false;
    answer += t;
  }
  return answer;
}

// One clue of a list as the file gives it: its text, its number (0 when unknown) and its
// "cells" (null when it has none).
struct IpuzClue {
  std::string text;
  int number = 0;
  const Json* cells = nullptr;
};

// Reads `clue` (a string, a [number, text] pair or an object), a plain string taking the
// number of the `position`th word of `inOrder`. False when it is none of these.
bool readClue(const Json& clue, const std::vector<const NumberedWord*>& inOrder, size_t position,
              IpuzClue& out) {
  if (clue.is_string()) {
    out.text = clue.get<std::string>();
    if (position < inOrder.size()) out.number = inOrder[position]->number;
  } else if (clue.is_array() && clue.size() >= 2 && clue[1].is_string()) {
    out.number = clueNumber(clue[0]);
    out.text = clue[1].get<std::string>();
  } else if (clue.is_object() && clue.contains("clue") && clue["clue"].is_string()) {
    out.number = clue.contains("number") ? clueNumber(clue["number"]) : 0;
    out.text = clue["clue"].get<std::string>();
    if (clue.contains("cells") && clue["cells"].is_array()) out.cells = &clue["cells"];
  } else {
    return false;
  }
  return true;
}

// Appends the clues of the list `name` for one direction to `clues`, each with its answer
// (empty when incomplete); false with what is wrong when a clue is damaged.
bool readClueList(const std::string& name, const Json& list, bool across, const IpuzGrid& g,
                  const std::vector<NumberedWord>& numbered, std::vector<PuzzleClue>& clues,
                  std::string& error) {
  // Plain-string clues go to the direction's words in order.
  std::vector<const NumberedWord*> inOrder;
  for (const NumberedWord& w : numbered) {
    if (w.across == across) inOrder.push_back(&w);
  }
  size_t position = 0;
  for (const Json& clue : list) {
    IpuzClue read;
    if (!readClue(clue, inOrder, position, read)) {
      return fail(error, "damaged ipuz clue in \"" + utf8FromEither(name) + "\"");
    }
    ++position;
    std::string answer;
    bool complete = true;
    if (read.cells) {
      answer = answerOfCells(*read.cells, g.grid, complete);
    } else {
      int x, y;
      if (read.number > 0 && wordStart(g, numbered, read.number, across, x, y)) {
        answer = g.grid.wordFrom(x, y, across ? 1 : 0, across ? 0 : 1, complete);
      } else {
        complete = false;
      }
    }
    clues.push_back({complete ? std::move(answer) : std::string(),
                     plainClueText(utf8FromEither(read.text)), read.number,
                     across ? ClueDirection::across : ClueDirection::down});
  }
  return true;
}

// Appends the clues of "clues", all across lists before all down lists, to `clues`; false
// with what is wrong when there are none or one is damaged.
bool readClues(const Json& doc, const IpuzGrid& g, std::vector<PuzzleClue>& clues,
               std::string& error) {
  // Words by number: the grid's own labels, else the standard numbering.
  const std::vector<NumberedWord> numbered = standardNumbering(g.grid);
  const auto found = doc.find("clues");
  if (found == doc.end() || !found->is_object()) return fail(error, "ipuz file without \"clues\"");
  for (const bool across : {true, false}) {
    for (const auto& [name, list] : found->items()) {
      const std::string direction = name.substr(0, name.find(':'));
      if (!equalsIgnoringCase(direction, across ? "Across" : "Down") || !list.is_array()) continue;
      if (!readClueList(name, list, across, g, numbered, clues, error)) return false;
    }
  }
  return true;
}

}  // namespace

bool readIpuzFile(std::string_view bytes, Puzzle& puzzle, std::string& error) {
  puzzle = Puzzle{};
  Json doc;
  if (!parseIpuzObject(ipuzJsonText(bytes), doc, error)) return false;
  if (!isIpuzCrossword(doc)) {
    return fail(error, "not an ipuz crossword (its \"kind\" names no crossword)");
  }
  long width = 0, height = 0;
  if (!readDimensions(doc, width, height, error)) return false;
  IpuzGrid g;
  g.block = doc.contains("block") && doc["block"].is_string() ? doc["block"].get<std::string>()
                                                              : std::string("#");
  g.empty = doc.contains("empty") ? valueText(doc["empty"]) : std::string("0");
  if (!readGrid(doc, width, height, g, error)) return false;
  if (!readClues(doc, g, puzzle.clues, error)) return false;
  puzzle.title = stringField(doc, "title");
  puzzle.author = stringField(doc, "author");
  puzzle.copyright = stringField(doc, "copyright");
  puzzle.publisher = stringField(doc, "publisher");
  puzzle.date = stringField(doc, "date");
  return true;
}
