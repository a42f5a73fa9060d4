// ipuz, the JSON puzzle format: "kind" names the puzzle type (crosswords only here),
// "dimensions" the grid, "puzzle" its squares (numbers, the "block" text, null for an omitted
// square, or objects with "cell"), "solution" the letters (strings of one or more letters, or
// objects with "value"), and "clues" the clue lists by direction, each clue a string, a
// [number, text] pair or an object with "number", "clue" and optionally "cells".
//
// The document is read as a stream, never as a tree: its top-level members are found apart
// and read in the order they depend on one another (the sizes and the block and empty texts,
// then the squares' numbers, the letters, the clues), whatever order the file gives them in.
// A member given twice counts as its last one, as in a parsed tree. What is held is the grid
// (a few bytes a square) and the clues read, never the document's values.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "import/puzzles/ipuz_clues.h"
#include "import/puzzles/ipuz_grid.h"
#include "import/puzzles/json_stream.h"
#include "import/puzzles/puzzle.h"
#include "import/puzzles/puzzle_grid.h"
#include "import/puzzles/puzzle_text.h"

namespace {

using Json = nlohmann::json;
using Kind = JsonScalar::Kind;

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

Json jsonOf(const JsonScalar& v) {
  switch (v.kind) {
    case Kind::kNull:
      return nullptr;
    case Kind::kBoolean:
      return v.boolean;
    case Kind::kInteger:
      return v.integer;
    case Kind::kUnsigned:
      return v.unsignedInteger;
    case Kind::kFloat:
      return v.floating;
    case Kind::kString:
      break;
  }
  return std::string(v.text);
}

// A value with what is inside it left out: a scalar as it is, an array or object empty; for
// an object, also its members named in `names`, each so (a member given twice: its last).
struct ShallowValue {
  std::vector<const char*> names;
  Json value;
  bool keep = false;  // the member that follows is one of `names`
  std::string name;

  void set(size_t depth, Json v) {
    if (depth == 0) {
      value = std::move(v);
    } else if (depth == 1 && keep && value.is_object()) {
      value[name] = std::move(v);
    }
  }
  void scalar(size_t depth, const JsonScalar& s) { set(depth, jsonOf(s)); }
  void open(size_t depth, bool object) { set(depth, object ? Json::object() : Json::array()); }
  void key(size_t depth, const std::string& k) {
    if (depth != 1) return;
    keep = std::any_of(names.begin(), names.end(), [&k](const char* n) { return k == n; });
    name = k;
  }
  void close(size_t, bool) {}
};

// True when the value is an array naming an ipuz crossword among its strings.
struct KindVisitor {
  bool array = false, crossword = false;
  void scalar(size_t depth, const JsonScalar& s) {
    if (depth != 1 || !array || s.kind != Kind::kString) return;
    crossword = crossword || s.text.rfind("http://ipuz.org/crossword", 0) == 0 ||
                s.text.rfind("https://ipuz.org/crossword", 0) == 0;
  }
  void open(size_t depth, bool object) {
    if (depth == 0) array = !object;
  }
  void key(size_t, const std::string&) {}
  void close(size_t, bool) {}
};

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

// The grid's size from "dimensions" (null when the file has none), each side a whole number
// from 1 to kMaxSide; false with what is wrong: the member missing, a side missing or no
// number, or a side out of range (shown as the file writes it).
bool readDimensions(const Json* dims, long& width, long& height, std::string& error) {
  if (!dims) return fail(error, "ipuz file without \"dimensions\"");
  if (!dims->is_object()) {
    return fail(error, "damaged ipuz \"dimensions\" (" + sideTypeError(dims) +
                           ", expected an object with \"width\" and \"height\")");
  }
  const Json* sides[2] = {nullptr, nullptr};
  const char* names[2] = {"width", "height"};
  for (int i = 0; i < 2; ++i) {
    const auto it = dims->find(names[i]);
    if (it != dims->end()) sides[i] = &*it;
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

// The members the reader uses, the last of each name; the others are only checked.
struct Members {
  const JsonMember* kind = nullptr;
  const JsonMember* dimensions = nullptr;
  const JsonMember* block = nullptr;
  const JsonMember* empty = nullptr;
  const JsonMember* puzzle = nullptr;
  const JsonMember* solution = nullptr;
  const JsonMember* clues = nullptr;
  const JsonMember* texts[5] = {};  // title, author, copyright, publisher, date
};
const char* const kTextNames[5] = {"title", "author", "copyright", "publisher", "date"};

const JsonMember** slotOf(Members& m, const std::string& key) {
  if (key == "kind") return &m.kind;
  if (key == "dimensions") return &m.dimensions;
  if (key == "block") return &m.block;
  if (key == "empty") return &m.empty;
  if (key == "puzzle") return &m.puzzle;
  if (key == "solution") return &m.solution;
  if (key == "clues") return &m.clues;
  for (int i = 0; i < 5; ++i) {
    if (key == kTextNames[i]) return &m.texts[i];
  }
  return nullptr;
}

// A member read with `visitor`, or only checked once `error` is set; false when it is no valid
// JSON.
template <typename Visitor>
bool readMember(const JsonMember* member, Visitor& visitor, const std::string& error) {
  if (!member) return true;
  return error.empty() ? visitJson(member->value, visitor) : isValidJson(member->value);
}

Json shallow(const JsonMember* member, std::vector<const char*> names, bool& valid) {
  ShallowValue v{std::move(names), {}, false, {}};
  if (member) valid = valid && visitJson(member->value, v);
  return v.value;
}

// A shallow value as the text it stands for, as valueText.
std::string scalarText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<long long>());
  return {};
}

std::string textField(const Json& v) {
  if (!v.is_string()) return {};
  return std::string(trimSpaces(utf8FromEither(v.get_ref<const std::string&>())));
}

// Reads the members of the ipuz object into `puzzle`; false with what is wrong. Invalid JSON
// anywhere is reported before anything else, as a parser of the whole document would.
bool readMembers(const std::vector<JsonMember>& all, size_t fileBytes, Puzzle& puzzle,
                 std::string& error) {
  const char* const notJson = "not valid JSON (damaged or truncated ipuz file)";
  Members m;
  for (const JsonMember& member : all) {
    if (const JsonMember** slot = slotOf(m, member.key)) *slot = &member;
  }
  for (const JsonMember& member : all) {
    const JsonMember** slot = slotOf(m, member.key);
    if ((!slot || *slot != &member) && !isValidJson(member.value)) return fail(error, notJson);
  }
  // The first thing found wrong, in the order the checks depend on one another; once one is,
  // the members after it are only checked.
  std::string found;
  bool valid = true;
  KindVisitor kind;
  valid = readMember(m.kind, kind, found);
  if (!kind.crossword) found = "not an ipuz crossword (its \"kind\" names no crossword)";
  IpuzGrid g;
  const Json dims = shallow(m.dimensions, {"width", "height"}, valid);
  if (found.empty()) readDimensions(m.dimensions ? &dims : nullptr, g.width, g.height, found);
  const Json block = shallow(m.block, {}, valid), empty = shallow(m.empty, {}, valid);
  if (block.is_string()) g.block = block.get<std::string>();
  if (m.empty) g.empty = scalarText(empty);
  if (found.empty()) g.grid = PuzzleGrid(static_cast<int>(g.width), static_cast<int>(g.height));

  IpuzLayout layout(g);
  valid = valid && readMember(m.puzzle, layout, found);
  IpuzSolution solution(g, layout);
  if (!m.solution && found.empty()) found = "ipuz file without a \"solution\" grid";
  valid = valid && readMember(m.solution, solution, found);
  if (found.empty()) solution.check(found);
  layout.release();
  g.sortLabels();
  // Words by number: the grid's own labels, else the standard numbering.
  const std::vector<NumberedWord> numbered =
      found.empty() ? standardNumbering(g.grid) : std::vector<NumberedWord>();
  IpuzClues clues(g, numbered, fileBytes);
  valid = valid && readMember(m.clues, clues, found);
  if (found.empty() && !clues.isObject()) found = "ipuz file without \"clues\"";
  if (found.empty()) clues.take(puzzle.clues, found);
  std::string* const texts[5] = {&puzzle.title, &puzzle.author, &puzzle.copyright,
                                 &puzzle.publisher, &puzzle.date};
  for (int i = 0; i < 5; ++i) *texts[i] = textField(shallow(m.texts[i], {}, valid));
  if (!valid) return fail(error, notJson);
  if (!found.empty()) {
    puzzle = Puzzle{};
    return fail(error, found);
  }
  return true;
}

}  // namespace

bool readIpuzFile(std::string_view bytes, Puzzle& puzzle, std::string& error) {
  puzzle = Puzzle{};
  const std::string_view text = ipuzJsonText(bytes);
  if (nestingDepth(text) > kMaxNesting) return fail(error, "ipuz JSON nested too deeply");
  std::vector<JsonMember> members;
  switch (splitJsonObject(text, members)) {
    case JsonTopLevel::kObject:
      break;
    case JsonTopLevel::kNotObject:
      if (isValidJson(text)) return fail(error, "not an ipuz puzzle (the JSON is no object)");
      [[fallthrough]];
    case JsonTopLevel::kDamaged:
      return fail(error, "not valid JSON (damaged or truncated ipuz file)");
  }
  return readMembers(members, bytes.size(), puzzle, error);
}
