// ipuz, the JSON puzzle format: "kind" names the puzzle type (crosswords only here),
// "dimensions" the grid, "puzzle" its squares (numbers, the "block" text, null for an omitted
// square, or objects with "cell"), "solution" the letters (strings of one or more letters, or
// objects with "value"), and "clues" the clue lists by direction, each clue a string, a
// [number, text] pair or an object with "number", "clue" and optionally "cells".
#include <map>
#include <nlohmann/json.hpp>

#include "tools/builder/puzzles/puzzle.h"
#include "tools/builder/puzzles/puzzle_grid.h"
#include "tools/builder/puzzles/puzzle_text.h"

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

}  // namespace

bool readIpuzFile(std::string_view bytes, Puzzle& puzzle, std::string& error) {
  puzzle = Puzzle{};
  std::string_view text = trimSpaces(bytes);
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text = trimSpaces(text.substr(3));
  // Older files wrap the object as "ipuz({...})".
  if (text.substr(0, 5) == "ipuz(" && !text.empty() && text.back() == ')') {
    text = text.substr(5, text.size() - 6);
  }
  if (nestingDepth(text) > kMaxNesting) return fail(error, "ipuz JSON nested too deeply");
  const Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
  if (doc.is_discarded()) return fail(error, "not valid JSON (damaged or truncated ipuz file)");
  if (!doc.is_object()) return fail(error, "not an ipuz puzzle (the JSON is no object)");

  bool crossword = false;
  if (const auto kind = doc.find("kind"); kind != doc.end() && kind->is_array()) {
    for (const Json& k : *kind) {
      if (!k.is_string()) continue;
      const std::string& s = k.get_ref<const std::string&>();
      crossword = crossword || s.rfind("http://ipuz.org/crossword", 0) == 0 ||
                  s.rfind("https://ipuz.org/crossword", 0) == 0;
    }
  }
  if (!crossword) return fail(error, "not an ipuz crossword (its \"kind\" names no crossword)");

  const auto dims = doc.find("dimensions");
  const Json* widthValue = dims != doc.end() ? member(*dims, "width") : nullptr;
  const Json* heightValue = dims != doc.end() ? member(*dims, "height") : nullptr;
  if (!widthValue || !heightValue || !widthValue->is_number_integer() ||
      !heightValue->is_number_integer()) {
    return fail(error, "ipuz file without \"dimensions\"");
  }
  const long width = widthValue->get<long>(), height = heightValue->get<long>();
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    return fail(error,
                "bad ipuz dimensions " + std::to_string(width) + " x " + std::to_string(height));
  }
  const std::string block = doc.contains("block") && doc["block"].is_string()
                                ? doc["block"].get<std::string>()
                                : std::string("#");
  const std::string empty = doc.contains("empty") ? valueText(doc["empty"]) : std::string("0");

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

  PuzzleGrid grid(static_cast<int>(width), static_cast<int>(height));
  // Cell numbers as the puzzle grid labels them, by number.
  std::map<int, std::pair<int, int>> labelled;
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
      if (shape && shape->is_object())
        shape = shape->contains("cell") ? &(*shape)["cell"] : nullptr;
      if (shape && shape->is_null()) continue;  // omitted square
      const std::string label = shape ? valueText(*shape) : std::string();
      if (!label.empty() && label == block) continue;
      const Json* value = &row[static_cast<size_t>(x)];
      if (value->is_object()) value = value->contains("value") ? &(*value)["value"] : nullptr;
      if (!value || value->is_null()) {
        if (layoutRow) {
          grid.setOpen(static_cast<int>(x), static_cast<int>(y), std::string());
        }
        continue;
      }
      const std::string letters = valueText(*value);
      if (letters == block) continue;
      grid.setOpen(static_cast<int>(x), static_cast<int>(y),
                   letters == empty ? std::string() : utf8FromEither(letters));
      const int number = shape ? clueNumber(*shape) : 0;
      if (number > 0 && label != empty) {
        labelled.emplace(number, std::make_pair(static_cast<int>(x), static_cast<int>(y)));
      }
    }
  }

  // Words by number: the grid's own labels, else the standard numbering.
  const std::vector<NumberedWord> numbered = standardNumbering(grid);
  const auto startOf = [&](int number, bool across, int& x, int& y) {
    if (!labelled.empty()) {
      const auto it = labelled.find(number);
      if (it == labelled.end()) return false;
      x = it->second.first;
      y = it->second.second;
      return grid.open(x, y);
    }
    for (const NumberedWord& w : numbered) {
      if (w.number == number && w.across == across) {
        x = w.x;
        y = w.y;
        return true;
      }
    }
    return false;
  };

  const auto clues = doc.find("clues");
  if (clues == doc.end() || !clues->is_object()) return fail(error, "ipuz file without \"clues\"");
  for (const bool across : {true, false}) {
    for (const auto& [name, list] : clues->items()) {
      const std::string direction = name.substr(0, name.find(':'));
      if (!equalsIgnoringCase(direction, across ? "Across" : "Down") || !list.is_array()) continue;
      // Plain-string clues go to the direction's words in order.
      std::vector<const NumberedWord*> inOrder;
      for (const NumberedWord& w : numbered) {
        if (w.across == across) inOrder.push_back(&w);
      }
      size_t position = 0;
      for (const Json& clue : list) {
        std::string clueText;
        int number = 0;
        const Json* cells = nullptr;
        if (clue.is_string()) {
          clueText = clue.get<std::string>();
          if (position < inOrder.size()) number = inOrder[position]->number;
        } else if (clue.is_array() && clue.size() >= 2 && clue[1].is_string()) {
          number = clueNumber(clue[0]);
          clueText = clue[1].get<std::string>();
        } else if (clue.is_object() && clue.contains("clue") && clue["clue"].is_string()) {
          number = clue.contains("number") ? clueNumber(clue["number"]) : 0;
          clueText = clue["clue"].get<std::string>();
          if (clue.contains("cells") && clue["cells"].is_array()) cells = &clue["cells"];
        } else {
          return fail(error, "damaged ipuz clue in \"" + utf8FromEither(name) + "\"");
        }
        ++position;
        std::string answer;
        bool complete = true;
        if (cells) {
          for (const Json& cell : *cells) {
            if (!cell.is_array() || cell.size() < 2 || !cell[0].is_number_integer() ||
                !cell[1].is_number_integer()) {
              complete = false;
              break;
            }
            const long cx = cell[0].get<long>() - 1, cy = cell[1].get<long>() - 1;
            if (cx < 0 || cy < 0 || cx >= width || cy >= height ||
                !grid.open(static_cast<int>(cx), static_cast<int>(cy))) {
              complete = false;
              break;
            }
            const std::string& t = grid.text(static_cast<int>(cx), static_cast<int>(cy));
            if (t.empty()) complete = false;
            answer += t;
          }
        } else {
          int x, y;
          if (number > 0 && startOf(number, across, x, y)) {
            answer = grid.wordFrom(x, y, across ? 1 : 0, across ? 0 : 1, complete);
          } else {
            complete = false;
          }
        }
        puzzle.clues.push_back({complete ? std::move(answer) : std::string(),
                                plainClueText(utf8FromEither(clueText))});
      }
    }
  }
  puzzle.title = stringField(doc, "title");
  puzzle.author = stringField(doc, "author");
  puzzle.copyright = stringField(doc, "copyright");
  puzzle.publisher = stringField(doc, "publisher");
  puzzle.date = stringField(doc, "date");
  return true;
}
