#include "listing/quip.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "listing/colours.h"
#include "listing/result_sink.h"

namespace {

// Only ASCII letters and digits count; bytes above 0x7F are non-letters whatever the locale.
bool isQuipLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Pieces are padded to one column, but never beyond the longest text an entry can hold: a piece
// longer than that is no entry anyway, and padding every short piece of a pasted page to its
// width would make the output grow with the square of the text.
constexpr size_t kLongestPaddedPiece = 255;

struct Piece {
  size_t start, end;  // byte range in the text
  size_t letters;
};

}  // namespace

std::string lettersBetween(std::string_view text, size_t a, size_t b) {
  size_t seen = 0, start = text.size(), end = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isQuipLetter(text[i])) continue;
    if (seen == a) start = i;
    if (seen == b) {
      end = i;
      break;
    }
    ++seen;
  }
  if (b <= a || start == text.size()) return {};
  return std::string(text.substr(start, end - start));
}

void splitQuip(ResultSink& sink, std::string_view typed) {
  // Pieces are cut before letters, which are ASCII: never inside a character of the text.
  std::string converted;
  std::string_view text = typed;
  if (!isValidUtf8(typed)) {
    converted = utf8FromWindows1252(typed);
    text = converted;
  }
  // One pass finds every letter and every word end; the pieces are then cut from byte
  // positions, so the whole split is linear in the text.
  std::vector<size_t> at;  // byte position of each letter
  std::vector<bool> wordEnds;
  for (size_t i = 0; i < text.size(); ++i) {
    if (isQuipLetter(text[i])) {
      at.push_back(i);
      wordEnds.push_back(false);
    } else if (text[i] == ' ' && !wordEnds.empty()) {
      wordEnds.back() = true;
    }
  }
  const size_t n = wordEnds.size();
  sink.appendStyled(std::to_string(n) + " letters", colour::darkOrchid, false);
  sink.lineBreak();

  // A piece runs from its first letter up to the first letter of the next piece.
  const auto letterAt = [&](size_t k) { return k < n ? at[k] : text.size(); };
  std::vector<Piece> pieces;
  size_t first = 0;
  for (size_t k = 0; k + 1 < n; ++k) {
    if (wordEnds[k] && wordEnds[n - 2 - k]) {
      pieces.push_back({letterAt(first), letterAt(k + 1), k + 1 - first});
      first = k + 1;
    }
  }
  pieces.push_back({first < n ? at[first] : text.size(), text.size(), n - first});

  // Widths in characters, one place each.
  std::vector<size_t> widths(pieces.size());
  size_t width = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    widths[i] = utf8Length(text.substr(pieces[i].start, pieces[i].end - pieces[i].start));
    width = std::max(width, std::min(widths[i], kLongestPaddedPiece));
  }
  width += 2;
  const size_t count = pieces.size();
  std::string padded;
  for (size_t i = 0; i < pieces.size(); ++i) {
    padded.assign(text.substr(pieces[i].start, pieces[i].end - pieces[i].start));
    if (widths[i] < width) padded.append(width - widths[i], ' ');
    const bool middle = 2 * i <= count && count <= 2 * i + 2;
    sink.appendStyled(padded, middle ? colour::red : colour::black, false);
    sink.appendStyled("Quip, part " + std::to_string(i + 1), colour::blue, false);
    sink.appendStyled(" (" + std::to_string(pieces[i].letters) + ")", colour::black, false);
    sink.lineBreak();
  }
}
