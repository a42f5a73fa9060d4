// Crossword Compiler's XML (.jpz), plain or as a zip archive holding the XML: a
// rectangular-puzzle with metadata (title, creator, copyright, publisher), a crossword with a
// grid of cells (x and y from 1, a "solution" attribute, type "block" or "void" for squares
// that take no letters), word elements (x and y ranges such as "1-5", or cells children) and
// two clues lists whose clue elements name their word.
//
// The XML is read a piece at a time (xml_pieces.h), a zipped file's as it is inflated, and its
// elements taken as they come, in any order the format allows; what is held is the grid (a few
// bytes a square), the words' ranges and the clues read, never the document's tree.
#include <zip.h>

#include <algorithm>
#include <memory>
#include <pugixml.hpp>

#include "import/puzzles/clue_bytes.h"
#include "import/puzzles/puzzle.h"
#include "import/puzzles/puzzle_grid.h"
#include "import/puzzles/puzzle_text.h"
#include "import/puzzles/xml_pieces.h"

namespace {

constexpr int kMaxSide = 1000;
// The XML inside a zipped file is refused past this size (a zip bomb guard).
constexpr zip_uint64_t kMaxUnzippedBytes = 64u << 20;
// The rectangular-puzzle element is looked for this deep at most (it is the root or just below
// it in real files).
constexpr size_t kRootDepth = 9;
// Text this many levels below a clue or title element is left out (markup is a level or two).
constexpr size_t kTextDepth = 100;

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

// A straight run of squares of a word, from (x0, y0) to (x1, y1), numbered from 1.
struct Range {
  int x0, y0, x1, y1;
};

// The range of one x/y pair; false when they are bad or not in a line.
bool rangeOf(const char* xs, const char* ys, Range& range) {
  if (!readRange(xs, range.x0, range.x1) || !readRange(ys, range.y0, range.y1)) return false;
  return range.x0 == range.x1 || range.y0 == range.y1;
}

// Calls take(x, y) (from 0) for the squares of `ranges` in order, at most a little over
// 4 × kMaxSide of them (a word longer than that has squares twice or outside the grid), until
// take returns false; false then.
template <typename Take>
bool forEachSquare(const Range* ranges, size_t count, Take take) {
  size_t squares = 0;
  for (const Range* r = ranges; r != ranges + count; ++r) {
    const int dx = r->x1 > r->x0 ? 1 : (r->x1 < r->x0 ? -1 : 0),
              dy = r->y1 > r->y0 ? 1 : (r->y1 < r->y0 ? -1 : 0);
    for (int x = r->x0, y = r->y0;; x += dx, y += dy) {
      if (!take(x - 1, y - 1)) return false;
      if ((x == r->x1 && y == r->y1) || ++squares > 4 * kMaxSide) break;
    }
  }
  return true;
}

// What an open element is to the reader.
enum class Role : uint8_t {
  kOther,      // nothing in it is read
  kAncestor,   // may hold the rectangular-puzzle element
  kRoot,       // the rectangular-puzzle element
  kMetadata,   // its first metadata element
  kField,      // the first title, creator, copyright, publisher or date in it
  kCrossword,  // the root's first crossword element
  kGrid,       // the crossword's first grid
  kWord,       // a word of the crossword
  kClues,      // a clues list of the crossword
  kListTitle,  // the first title of a list, which names its direction
  kClue,       // a clue of a list
  kInText,     // an element inside a clue, a field or a list's title: its text is theirs
};

const char* const kFieldNames[5] = {"title", "creator", "copyright", "publisher", "date"};

// The direction a clues list's title names ("Across", "<b>Down</b>", in any case), else unknown.
ClueDirection directionOfTitle(std::string_view title) {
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

// Reads a crossword from the document's elements as they come.
class JpzReading : public XmlHandler {
 public:
  // For a document of `fileBytes` bytes (uncompressed, when they are known).
  explicit JpzReading(size_t fileBytes) : budget_(fileBytes) {}
  // The uncompressed size, once an archive's file is inflated.
  void setFileBytes(size_t fileBytes) { budget_ = ClueBytes(fileBytes); }
  void start(const pugi::xml_node& element, size_t depth) override;
  void text(const char* text, size_t depth) override;
  void end(size_t depth) override;
  // What the document held, or false with what is wrong with it.
  bool finish(Puzzle& puzzle, std::string& error);

 private:
  Role roleOf(const pugi::xml_node& element, size_t depth);
  void readCell(const pugi::xml_node& cell);
  void addRange(const char* xs, const char* ys);
  std::string answerOf(std::string_view wordId) const;
  // Counts `bytes` more kept, or what the words' lists have grown by; false, and nothing more
  // kept (giveUp), once past the budget.
  bool keep(size_t bytes);
  bool keepWords();
  void giveUp();

  std::vector<Role> roles_;  // of the open elements, by depth from 1
  bool haveRoot_ = false, haveCrossword_ = false, haveMetadata_ = false, haveGrid_ = false;
  bool fieldSeen_[5] = {};
  int lists_ = 0;
  // The list being read: where its clues start in clues_, whether its title was read, and the
  // direction the title gave (its clues before the title get it when the title ends).
  size_t listFirst_ = 0;
  bool listTitled_ = false;
  ClueDirection listDirection_ = ClueDirection::unknown;
  std::string gridError_, wordError_;  // the first fault of each, in document order
  PuzzleGrid grid_;
  bool gridSized_ = false;
  // Words: their ids one after another in wordIds_, their ranges in ranges_.
  struct Word {
    size_t idAt, idSize, rangeAt, rangeCount;
  };
  std::vector<Word> words_;
  std::string wordIds_;
  std::vector<Range> ranges_;
  bool wordOk_ = true;
  // Clues as read, each one's answer holding its word's id until finish.
  std::vector<PuzzleClue> clues_;
  ClueBytes budget_;
  size_t wordsCharged_ = 0;  // what the words' lists held when last counted
  bool tooMany_ = false;
  // The text of the clue or field being read: the depth of its element and which field (-1
  // for a clue).
  std::string raw_;
  size_t textDepth_ = 0;
  int field_ = -1;
  std::string fields_[5];
};

Role JpzReading::roleOf(const pugi::xml_node& element, size_t depth) {
  const Role parent = depth == 1 ? Role::kAncestor : roles_[depth - 2];
  const std::string_view name = localName(element);
  switch (parent) {
    case Role::kAncestor:
      if (haveRoot_) return Role::kOther;
      if (name == "rectangular-puzzle") {
        haveRoot_ = true;
        return Role::kRoot;
      }
      return depth < kRootDepth ? Role::kAncestor : Role::kOther;
    case Role::kRoot:
      if (name == "crossword" && !haveCrossword_) {
        haveCrossword_ = true;
        return Role::kCrossword;
      }
      if (name == "metadata" && !haveMetadata_) {
        haveMetadata_ = true;
        return Role::kMetadata;
      }
      return Role::kOther;
    case Role::kMetadata:
      for (int i = 0; i < 5; ++i) {
        if (name == kFieldNames[i] && !fieldSeen_[i]) {
          fieldSeen_[i] = true;
          field_ = i;
          return Role::kField;
        }
      }
      return Role::kOther;
    case Role::kCrossword:
      if (name == "grid" && !haveGrid_) {
        haveGrid_ = true;
        return Role::kGrid;
      }
      if (name == "word") return Role::kWord;
      if (name == "clues") return Role::kClues;
      return Role::kOther;
    case Role::kGrid:
      if (name == "cell") readCell(element);
      return Role::kOther;
    case Role::kWord:
      if (name == "cells" && wordOk_) {
        addRange(element.attribute("x").value(), element.attribute("y").value());
      }
      return Role::kOther;
    case Role::kClues:
      if (name == "clue") {
        field_ = -1;
        return Role::kClue;
      }
      if (name == "title" && !listTitled_) {
        listTitled_ = true;
        return Role::kListTitle;
      }
      return Role::kOther;
    case Role::kField:
    case Role::kListTitle:
    case Role::kClue:
    case Role::kInText:
      if (name == "br" && depth - textDepth_ <= kTextDepth + 1) raw_ += ' ';
      return Role::kInText;
    case Role::kOther:
      break;
  }
  return Role::kOther;
}

void JpzReading::start(const pugi::xml_node& element, size_t depth) {
  const Role role = roleOf(element, depth);
  roles_.resize(depth - 1);
  roles_.push_back(role);
  switch (role) {
    case Role::kGrid: {
      const int width = element.attribute("width").as_int(),
                height = element.attribute("height").as_int();
      if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        gridError_ = "bad .jpz grid size " + std::to_string(width) + " x " + std::to_string(height);
      } else {
        grid_ = PuzzleGrid(width, height);
        gridSized_ = true;
      }
      break;
    }
    case Role::kWord:
      wordOk_ = true;
      words_.push_back({wordIds_.size(), 0, ranges_.size(), 0});
      wordIds_ += element.attribute("id").value();
      words_.back().idSize = wordIds_.size() - words_.back().idAt;
      if (element.attribute("x") && element.attribute("y")) {
        addRange(element.attribute("x").value(), element.attribute("y").value());
      }
      break;
    case Role::kClues:
      ++lists_;
      listFirst_ = clues_.size();
      listTitled_ = false;
      listDirection_ = ClueDirection::unknown;
      break;
    case Role::kClue:
      if (!tooMany_ && !budget_.append(clues_, {element.attribute("word").value(), "",
                                                clueNumber(element.attribute("number").value()),
                                                listDirection_})) {
        giveUp();
      }
      [[fallthrough]];
    case Role::kListTitle:
    case Role::kField:
      raw_.clear();
      textDepth_ = depth;
      break;
    default:
      break;
  }
}

void JpzReading::text(const char* text, size_t depth) {
  if (depth > roles_.size()) return;
  const Role role = roles_[depth - 1];
  if ((role == Role::kClue || role == Role::kField || role == Role::kListTitle ||
       role == Role::kInText) &&
      depth - textDepth_ <= kTextDepth) {
    raw_ += text;
  }
}

void JpzReading::end(size_t depth) {
  const Role role = roles_[depth - 1];
  roles_.resize(depth - 1);
  if (role == Role::kWord) {
    Word& word = words_.back();
    if (!wordOk_ && wordError_.empty()) {
      wordError_ = "damaged .jpz word \"" +
                   utf8FromEither(std::string_view(wordIds_).substr(word.idAt, word.idSize)) +
                   "\" (bad x or y)";
    }
    word.rangeCount = ranges_.size() - word.rangeAt;
    if (!wordOk_ || !keepWords()) {
      ranges_.resize(word.rangeAt);
      wordIds_.resize(word.idAt);
      words_.pop_back();
    }
  } else if (role == Role::kClue && !tooMany_) {
    clues_.back().text = plainClueText(utf8FromEither(raw_));
    keep(ClueBytes::heapBytes(clues_.back().text));
  } else if (role == Role::kField) {
    fields_[field_] = std::string(trimSpaces(utf8FromEither(raw_)));
  } else if (role == Role::kListTitle) {
    listDirection_ = directionOfTitle(raw_);
    if (!tooMany_) {
      for (size_t i = listFirst_; i < clues_.size(); ++i) clues_[i].direction = listDirection_;
    }
  }
}

bool JpzReading::keep(size_t bytes) {
  if (!tooMany_ && budget_.take(bytes)) return true;
  giveUp();
  return false;
}

bool JpzReading::keepWords() {
  const size_t held =
      words_.capacity() * sizeof(Word) + ranges_.capacity() * sizeof(Range) + wordIds_.capacity();
  const bool kept = keep(held - wordsCharged_);
  wordsCharged_ = held;
  return kept;
}

void JpzReading::giveUp() {
  // Nothing more is kept: the file is refused at the end, after its other faults.
  tooMany_ = true;
  std::vector<PuzzleClue>().swap(clues_);
  std::vector<Word>().swap(words_);
  std::vector<Range>().swap(ranges_);
  std::string().swap(wordIds_);
  wordsCharged_ = 0;
}

void JpzReading::readCell(const pugi::xml_node& cell) {
  if (!gridSized_ || !gridError_.empty()) return;
  const int x = cell.attribute("x").as_int() - 1, y = cell.attribute("y").as_int() - 1;
  if (!grid_.inside(x, y)) {
    gridError_ = "damaged .jpz grid (a cell at " + std::string(cell.attribute("x").value()) + "," +
                 std::string(cell.attribute("y").value()) + ", outside " +
                 std::to_string(grid_.width()) + " x " + std::to_string(grid_.height()) + ")";
    return;
  }
  const std::string_view type = cell.attribute("type").value();
  if (type == "block" || type == "void" || type == "clue") return;
  grid_.setOpen(x, y, std::string(trimSpaces(utf8FromEither(cell.attribute("solution").value()))));
}

void JpzReading::addRange(const char* xs, const char* ys) {
  Range range;
  wordOk_ = rangeOf(xs, ys, range);
  if (wordOk_) ranges_.push_back(range);
}

// The answer a clue's word spells in the grid; "" when the word is unknown, empty, or has a
// square that is not open or has no letter. The last word of an id counts.
std::string JpzReading::answerOf(std::string_view wordId) const {
  const Word* word = nullptr;
  // words_ is sorted by id (finish), a later word after an earlier one of the same id.
  const auto idOf = [this](const Word& w) {
    return std::string_view(wordIds_).substr(w.idAt, w.idSize);
  };
  const auto it =
      std::upper_bound(words_.begin(), words_.end(), wordId,
                       [&](std::string_view id, const Word& w) { return id < idOf(w); });
  if (it != words_.begin() && idOf(*(it - 1)) == wordId) word = &*(it - 1);
  if (!word || word->rangeCount == 0) return {};
  std::string answer;
  const bool complete =
      forEachSquare(ranges_.data() + word->rangeAt, word->rangeCount, [&](int x, int y) {
        if (!grid_.open(x, y) || grid_.text(x, y).empty()) return false;
        if (answer.size() + grid_.text(x, y).size() > kMaxAnswerBytes) return false;
        answer += grid_.text(x, y);
        return true;
      });
  return complete ? answer : std::string();
}

bool JpzReading::finish(Puzzle& puzzle, std::string& error) {
  if (!haveRoot_) return fail(error, "not a .jpz crossword (no rectangular-puzzle element)");
  if (!haveCrossword_) return fail(error, "not a .jpz crossword (no crossword element)");
  if (!haveGrid_) return fail(error, ".jpz crossword without a grid");
  if (!gridError_.empty()) return fail(error, gridError_);
  if (!wordError_.empty()) return fail(error, wordError_);
  if (lists_ == 0) return fail(error, ".jpz crossword without clues lists");
  if (tooMany_) return fail(error, ClueBytes::kTooMany);
  std::stable_sort(words_.begin(), words_.end(), [this](const Word& a, const Word& b) {
    return std::string_view(wordIds_).substr(a.idAt, a.idSize) <
           std::string_view(wordIds_).substr(b.idAt, b.idSize);
  });
  for (PuzzleClue& clue : clues_) {
    clue.answer = answerOf(clue.answer);
    if (!budget_.take(ClueBytes::heapBytes(clue.answer))) return fail(error, ClueBytes::kTooMany);
  }
  puzzle.clues = std::move(clues_);
  puzzle.title = std::move(fields_[0]);
  puzzle.author = std::move(fields_[1]);
  puzzle.copyright = std::move(fields_[2]);
  puzzle.publisher = std::move(fields_[3]);
  puzzle.date = std::move(fields_[4]);
  return true;
}

bool isWide(std::string_view bytes) {
  return bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF";
}

using ZipArchive = std::unique_ptr<zip_t, void (*)(zip_t*)>;

// The archive `bytes` hold, or null with what is wrong.
ZipArchive openZip(std::string_view bytes, std::string& error) {
  ZipArchive archive(nullptr, [](zip_t* z) { zip_discard(z); });
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &zerr);
  if (!source) {
    zip_error_fini(&zerr);
    error = "damaged zip archive";
    return archive;
  }
  archive.reset(zip_open_from_source(source, ZIP_RDONLY, &zerr));
  zip_error_fini(&zerr);
  if (!archive) {
    zip_source_free(source);
    error = "damaged zip archive (no .jpz inside)";
  }
  return archive;
}

// The index of the first file of `archive` (folders skipped), with what the archive says of
// it in `st`; -1 when it has none.
zip_int64_t firstFile(zip_t* archive, zip_stat_t& st) {
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_init(&st);
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    if (st.name && std::string_view(st.name).size() > 0 &&
        std::string_view(st.name).back() == '/') {
      continue;
    }
    return i;
  }
  return -1;
}

// The XML of a zipped file (its first file) given to `pieces` as it is inflated, or gathered
// into `wide` when it is UTF-16 or UTF-32 text (wideText set); the size the archive gives it
// bounds the clues `reading` keeps. False with what is wrong when the archive is damaged or
// its file too large; `xmlError` is set, and the rest only inflated, when the XML is found to
// be damaged.
bool unzipFirst(std::string_view bytes, JpzReading& reading, XmlPieces& pieces, bool& wideText,
                std::string& wide, std::string& xmlError, std::string& error) {
  const ZipArchive archive = openZip(bytes, error);
  if (!archive) return false;
  zip_stat_t st;
  const zip_int64_t i = firstFile(archive.get(), st);
  if (i < 0) return fail(error, "empty zip archive (no .jpz inside)");
  if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxUnzippedBytes) {
    return fail(error, "zip archive holds a file too large for a .jpz");
  }
  reading.setFileBytes(
      static_cast<size_t>((st.valid & ZIP_STAT_SIZE) ? st.size : kMaxUnzippedBytes));
  zip_file_t* file = zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0);
  if (!file) return fail(error, "damaged zip archive (cannot read the .jpz inside)");
  char buf[1 << 15];
  zip_int64_t n;
  zip_uint64_t total = 0;
  while ((n = zip_fread(file, buf, sizeof buf)) > 0) {
    const std::string_view part(buf, static_cast<size_t>(n));
    if (total == 0) wideText = isWide(part);
    total += static_cast<zip_uint64_t>(n);
    if (total > kMaxUnzippedBytes) break;
    if (wideText) {
      wide.append(part);
    } else if (xmlError.empty()) {
      pieces.add(part, xmlError);
    }
  }
  zip_fclose(file);
  if (n < 0) return fail(error, "damaged zip archive (cannot read the .jpz inside)");
  if (total > kMaxUnzippedBytes) {
    return fail(error, "zip archive holds a file too large for a .jpz");
  }
  return true;
}

}  // namespace

uint64_t jpzXmlBytes(std::string_view zipBytes) {
  std::string error;
  const ZipArchive archive = openZip(zipBytes, error);
  zip_stat_t st;
  if (!archive || firstFile(archive.get(), st) < 0) return 0;
  return (st.valid & ZIP_STAT_SIZE) ? std::min<uint64_t>(st.size, kMaxUnzippedBytes)
                                    : kMaxUnzippedBytes;
}

bool readJpzFile(std::string_view bytes, Puzzle& puzzle, std::string& error) {
  puzzle = Puzzle{};
  JpzReading reading(bytes.size());
  XmlPieces pieces(reading);
  std::string xmlError, wide;
  bool parsed = false;
  if (bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4)) {
    bool wideText = false;
    if (!unzipFirst(bytes, reading, pieces, wideText, wide, xmlError, error)) return false;
    parsed = wideText ? parseWholeXml(wide, reading, xmlError)
                      : xmlError.empty() && pieces.finish(xmlError);
  } else {
    // Byte encodings other than UTF-16 and UTF-32 are taken as they are; texts that are not
    // UTF-8 are read as Windows-1252 afterwards.
    parsed =
        isWide(bytes) ? parseWholeXml(bytes, reading, xmlError) : pieces.readAll(bytes, xmlError);
  }
  if (!parsed) {
    return fail(error, "not valid XML (damaged or truncated .jpz file: " + xmlError + ")");
  }
  return reading.finish(puzzle, error);
}
