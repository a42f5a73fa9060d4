#include "listing/quip.h"

#include <algorithm>
#include <string>
#include <vector>

#include "listing/colours.h"
#include "listing/result_sink.h"

namespace {

// Only ASCII letters and digits count; bytes above 0x7F are non-letters whatever the locale.
bool isQuipLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Byte position of letter `k`, or text.size() when the text has no such letter.
size_t positionOfLetter(std::string_view text, size_t k) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isQuipLetter(text[i])) continue;
    if (seen == k) return i;
    ++seen;
  }
  return text.size();
}

struct Piece {
  std::string text;
  size_t letters;
};

}  // namespace

std::string lettersBetween(std::string_view text, size_t a, size_t b) {
  const size_t start = positionOfLetter(text, a);
  if (b <= a || start == text.size()) return {};
  // Letter b - 1 lies at or after `start`, so counting from there keeps one pass.
  const size_t end = start + positionOfLetter(text.substr(start), b - a);
  return std::string(text.substr(start, end - start));
}

void splitQuip(ResultSink& sink, std::string_view text) {
  std::vector<bool> wordEnds;
  for (char c : text) {
    if (isQuipLetter(c)) {
      wordEnds.push_back(false);
    } else if (c == ' ' && !wordEnds.empty()) {
      wordEnds.back() = true;
    }
  }
  const size_t n = wordEnds.size();
  sink.appendStyled(std::to_string(n) + " letters", colour::darkOrchid, false);
  sink.lineBreak();

  std::vector<Piece> pieces;
  size_t first = 0;
  for (size_t k = 0; k + 1 < n; ++k) {
    if (wordEnds[k] && wordEnds[n - 2 - k]) {
      pieces.push_back({lettersBetween(text, first, k + 1), k + 1 - first});
      first = k + 1;
    }
  }
  pieces.push_back({lettersBetween(text, first, n), n - first});

  size_t width = 0;
  for (const Piece& piece : pieces) width = std::max(width, piece.text.size());
  width += 2;
  const size_t count = pieces.size();
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string padded = pieces[i].text;
    padded.resize(width, ' ');
    const bool middle = 2 * i <= count && count <= 2 * i + 2;
    sink.appendStyled(padded, middle ? colour::red : colour::black, false);
    sink.appendStyled("Quip, part " + std::to_string(i + 1), colour::blue, false);
    sink.appendStyled(" (" + std::to_string(pieces[i].letters) + ")", colour::black, false);
    sink.lineBreak();
  }
}
