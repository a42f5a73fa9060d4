// Crossword Compiler's XML (.jpz), plain or as a zip archive holding the XML: a
// rectangular-puzzle with metadata (title, creator, copyright, publisher), a crossword with a
// grid of cells (x and y from 1, a "solution" attribute, type "block" or "void" for squares
// that take no letters), word elements (x and y ranges such as "1-5", or cells children) and
// two clues lists whose clue elements name their word.
#include <zip.h>

#include <map>
#include <memory>
#include <pugixml.hpp>

#include "import/puzzles/puzzle.h"
#include "import/puzzles/puzzle_grid.h"
#include "import/puzzles/puzzle_text.h"

namespace {

constexpr int kMaxSide = 1000;
// The XML inside a zipped file is refused past this size (a zip bomb guard).
constexpr zip_uint64_t kMaxUnzippedBytes = 64u << 20;

bool fail(std::string& error, std::string message) {
  error = std::move(message);
  return false;
}

// An element's name without its namespace prefix.
std::string_view localName(const pugi::xml_node& node) {
  std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child(const pugi::xml_node& node, std::string_view name) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_element && localName(c) == name) return c;
  }
  return {};
}

// The first element named `name` below `node`, depth first, at most a few levels down (it is
// the root or just below it in real files; the bound keeps the recursion small).
pugi::xml_node descendant(const pugi::xml_node& node, std::string_view name, int depth = 0) {
  if (depth > 8) return {};
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (localName(c) == name) return c;
    if (pugi::xml_node found = descendant(c, name, depth + 1)) return found;
  }
  return {};
}

// All text below `node`, elements' text included: inline markup such as <i> leaves its text.
void appendText(const pugi::xml_node& node, std::string& out, int depth = 0) {
  if (depth > 100) return;
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
      out += c.value();
    } else if (c.type() == pugi::node_element) {
      if (localName(c) == "br") out += ' ';
      appendText(c, out, depth + 1);
    }
  }
}

std::string textOf(const pugi::xml_node& node) {
  std::string raw;
  appendText(node, raw);
  return std::string(trimSpaces(utf8FromEither(raw)));
}

// "3" or "1-5" (either way round) as the first and last number; false for anything else.
bool readRange(std::string_view text, int& first, int& last) {
  const auto number = [](std::string_view s, int& n) {
    s = trimSpaces(s);
    if (s.empty() || s.size() > 6) return false;
    n = 0;
    for (char c : s) {
      if (c < '0' || c > '9') return false;
      n = n * 10 + (c - '0');
    }
    return true;
  };
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) return number(text, first) && number(text, last);
  return number(text.substr(0, dash), first) && number(text.substr(dash + 1), last);
}

// Appends the squares of one x/y pair of ranges to `cells`; false when they are bad.
bool appendRange(const char* xs, const char* ys, std::vector<std::pair<int, int>>& cells) {
  int x0, x1, y0, y1;
  if (!readRange(xs, x0, x1) || !readRange(ys, y0, y1)) return false;
  if (x0 != x1 && y0 != y1) return false;
  const int dx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0), dy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
  for (int x = x0, y = y0;; x += dx, y += dy) {
    cells.emplace_back(x - 1, y - 1);
    if ((x == x1 && y == y1) || cells.size() > 4 * kMaxSide) break;
  }
  return true;
}

// The XML of a zipped file: its first file's bytes.
bool unzipFirst(std::string_view bytes, std::string& xml, std::string& error) {
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
  if (!source) return fail(error, "damaged zip archive");
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &zerr);
  zip_error_fini(&zerr);
  if (!archive) {
    zip_source_free(source);
    return fail(error, "damaged zip archive (no .jpz inside)");
  }
  const std::unique_ptr<zip_t, void (*)(zip_t*)> hold(archive, [](zip_t* z) { zip_discard(z); });
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    if (st.name && std::string_view(st.name).size() > 0 &&
        std::string_view(st.name).back() == '/') {
      continue;
    }
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxUnzippedBytes) {
      return fail(error, "zip archive holds a file too large for a .jpz");
    }
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
    if (!file) return fail(error, "damaged zip archive (cannot read the .jpz inside)");
    char buf[1 << 15];
    zip_int64_t n;
    while ((n = zip_fread(file, buf, sizeof buf)) > 0) {
      xml.append(buf, static_cast<size_t>(n));
      if (xml.size() > kMaxUnzippedBytes) break;
    }
    zip_fclose(file);
    if (n < 0) return fail(error, "damaged zip archive (cannot read the .jpz inside)");
    if (xml.size() > kMaxUnzippedBytes) {
      return fail(error, "zip archive holds a file too large for a .jpz");
    }
    return true;
  }
  return fail(error, "empty zip archive (no .jpz inside)");
}

using JpzWords = std::map<std::string, std::vector<std::pair<int, int>>>;

// Parses `bytes` (plain XML, or a zip archive whose first file is read into `unzipped`) into
// `doc`; false with what is wrong when the archive or the XML is damaged.
bool parseJpzXml(std::string_view bytes, std::string& unzipped, pugi::xml_document& doc,
                 std::string& error) {
  if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
    if (!unzipFirst(bytes, unzipped, error)) return false;
    bytes = unzipped;
  }
  // Byte encodings other than UTF-16 and UTF-32 are taken as they are; texts that are not
  // UTF-8 are read as Windows-1252 afterwards.
  const bool wide = bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
  const pugi::xml_parse_result parsed =
      doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default,
                      wide ? pugi::encoding_auto : pugi::encoding_utf8);
  if (!parsed) {
    return fail(error, std::string("not valid XML (damaged or truncated .jpz file: ") +
                           parsed.description() + " at byte " + std::to_string(parsed.offset) +
                           ")");
  }
  return true;
}

// Reads the squares of `gridNode` (its size 1 to kMaxSide a side, every cell inside it) into
// `grid`; false with what is wrong.
bool readGrid(const pugi::xml_node& gridNode, PuzzleGrid& grid, std::string& error) {
  const int width = gridNode.attribute("width").as_int(),
            height = gridNode.attribute("height").as_int();
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
    return fail(error,
                "bad .jpz grid size " + std::to_string(width) + " x " + std::to_string(height));
  }
  grid = PuzzleGrid(width, height);
  for (pugi::xml_node cell = gridNode.first_child(); cell; cell = cell.next_sibling()) {
    if (cell.type() != pugi::node_element || localName(cell) != "cell") continue;
    const int x = cell.attribute("x").as_int() - 1, y = cell.attribute("y").as_int() - 1;
    if (!grid.inside(x, y)) {
      return fail(error, "damaged .jpz grid (a cell at " +
                             std::string(cell.attribute("x").value()) + "," +
                             std::string(cell.attribute("y").value()) + ", outside " +
                             std::to_string(width) + " x " + std::to_string(height) + ")");
    }
    const std::string_view type = cell.attribute("type").value();
    if (type == "block" || type == "void" || type == "clue") continue;
    grid.setOpen(x, y, std::string(trimSpaces(utf8FromEither(cell.attribute("solution").value()))));
  }
  return true;
}

// Reads the crossword's word elements into `words` by id, a later word of an id replacing an
// earlier one; false with what is wrong when one has bad ranges.
bool readWords(const pugi::xml_node& crossword, JpzWords& words, std::string& error) {
  for (pugi::xml_node word = crossword.first_child(); word; word = word.next_sibling()) {
    if (word.type() != pugi::node_element || localName(word) != "word") continue;
    std::vector<std::pair<int, int>>& cells = words[word.attribute("id").value()];
    cells.clear();
    bool ok = true;
    if (word.attribute("x") && word.attribute("y")) {
      ok = appendRange(word.attribute("x").value(), word.attribute("y").value(), cells);
    }
    for (pugi::xml_node part = word.first_child(); part && ok; part = part.next_sibling()) {
      if (part.type() == pugi::node_element && localName(part) == "cells") {
        ok = appendRange(part.attribute("x").value(), part.attribute("y").value(), cells);
      }
    }
    if (!ok) {
      return fail(error, "damaged .jpz word \"" + utf8FromEither(word.attribute("id").value()) +
                             "\" (bad x or y)");
    }
  }
  return true;
}

// The answer a clue's word spells in `grid`; "" when the word is unknown, empty, or has a
// square that is not open or has no letter.
std::string answerOfWord(const JpzWords& words, const char* id, const PuzzleGrid& grid) {
  const auto word = words.find(id);
  if (word == words.end() || word->second.empty()) return {};
  std::string answer;
  for (const auto& [x, y] : word->second) {
    if (!grid.open(x, y) || grid.text(x, y).empty()) return {};
    answer += grid.text(x, y);
  }
  return answer;
}

// The direction a clues list's title names ("Across", "<b>Down</b>", in any case), else unknown.
ClueDirection directionOfList(const pugi::xml_node& list) {
  std::string title;
  appendText(child(list, "title"), title);
  const std::string_view t = trimSpaces(title);
  if (equalsIgnoringCase(t, "across")) return ClueDirection::across;
  if (equalsIgnoringCase(t, "down")) return ClueDirection::down;
  return ClueDirection::unknown;
}

// A clue's number attribute ("12"), 0 when it is not a number.
int clueNumber(const char* text) {
  int n = 0;
  const char* at = text;
  for (; *at >= '0' && *at <= '9' && n < 1000000; ++at) n = n * 10 + (*at - '0');
  return *at == '\0' && at != text && n < 1000000 ? n : 0;
}

// Appends the clues of every clues list of the crossword, in order, to `clues`; returns how
// many lists there were.
int readClueLists(const pugi::xml_node& crossword, const JpzWords& words, const PuzzleGrid& grid,
                  std::vector<PuzzleClue>& clues) {
  int lists = 0;
  for (pugi::xml_node list = crossword.first_child(); list; list = list.next_sibling()) {
    if (list.type() != pugi::node_element || localName(list) != "clues") continue;
    ++lists;
    const ClueDirection direction = directionOfList(list);
    for (pugi::xml_node clue = list.first_child(); clue; clue = clue.next_sibling()) {
      if (clue.type() != pugi::node_element || localName(clue) != "clue") continue;
      std::string answer = answerOfWord(words, clue.attribute("word").value(), grid);
      std::string raw;
      appendText(clue, raw);
      clues.push_back({std::move(answer), plainClueText(utf8FromEither(raw)),
                       clueNumber(clue.attribute("number").value()), direction});
    }
  }
  return lists;
}

}  // namespace

bool readJpzFile(std::string_view bytes, Puzzle& puzzle, std::string& error) {
  puzzle = Puzzle{};
  std::string unzipped;
  pugi::xml_document doc;
  if (!parseJpzXml(bytes, unzipped, doc, error)) return false;
  const pugi::xml_node root = descendant(doc, "rectangular-puzzle");
  if (!root) return fail(error, "not a .jpz crossword (no rectangular-puzzle element)");
  const pugi::xml_node crossword = child(root, "crossword");
  if (!crossword) return fail(error, "not a .jpz crossword (no crossword element)");
  const pugi::xml_node gridNode = child(crossword, "grid");
  if (!gridNode) return fail(error, ".jpz crossword without a grid");
  PuzzleGrid grid;
  if (!readGrid(gridNode, grid, error)) return false;
  JpzWords words;
  if (!readWords(crossword, words, error)) return false;
  if (readClueLists(crossword, words, grid, puzzle.clues) == 0) {
    return fail(error, ".jpz crossword without clues lists");
  }

  const pugi::xml_node metadata = child(root, "metadata");
  puzzle.title = textOf(child(metadata, "title"));
  puzzle.author = textOf(child(metadata, "creator"));
  puzzle.copyright = textOf(child(metadata, "copyright"));
  puzzle.publisher = textOf(child(metadata, "publisher"));
  puzzle.date = textOf(child(metadata, "date"));
  return true;
}
