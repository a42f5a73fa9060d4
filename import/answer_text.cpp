#include "import/answer_text.h"

#include <cstdint>
#include <vector>

#include "base/utf8.h"

namespace {

// Base letters of U+00C0 to U+017F; "" for the two signs (multiplication, division) among them.
// clang-format off
const char* const kLatinFold[192] = {
    /* U+00C0 */ "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    /* U+00D0 */ "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "TH", "SS",
    /* U+00E0 */ "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    /* U+00F0 */ "D", "N", "O", "O", "O", "O", "O", "", "O", "U", "U", "U", "U", "Y", "TH", "Y",
    /* U+0100 */ "A", "A", "A", "A", "A", "A", "C", "C", "C", "C", "C", "C", "C", "C", "D", "D",
    /* U+0110 */ "D", "D", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "G", "G", "G", "G",
    /* U+0120 */ "G", "G", "G", "G", "H", "H", "H", "H", "I", "I", "I", "I", "I", "I", "I", "I",
    /* U+0130 */ "I", "I", "IJ", "IJ", "J", "J", "K", "K", "K", "L", "L", "L", "L", "L", "L", "L",
    /* U+0140 */ "L", "L", "L", "N", "N", "N", "N", "N", "N", "N", "N", "N", "O", "O", "O", "O",
    /* U+0150 */ "O", "O", "OE", "OE", "R", "R", "R", "R", "R", "R", "S", "S", "S", "S", "S", "S",
    /* U+0160 */ "S", "S", "T", "T", "T", "T", "T", "T", "U", "U", "U", "U", "U", "U", "U", "U",
    /* U+0170 */ "U", "U", "U", "U", "W", "W", "Y", "Y", "Y", "Z", "Z", "Z", "Z", "Z", "Z", "S",
};
// clang-format on

// Upper-case letters and digits of the ASCII range, one NUL-terminated pair per character.
struct AsciiFold {
  char letters[128][2] = {};
  AsciiFold() {
    for (int i = '0'; i <= '9'; ++i) letters[i][0] = static_cast<char>(i);
    for (int i = 'A'; i <= 'Z'; ++i) letters[i][0] = static_cast<char>(i);
    for (int i = 'a'; i <= 'z'; ++i) letters[i][0] = static_cast<char>(i - 'a' + 'A');
  }
};
const AsciiFold kAsciiFold;

// The letters of a character: "" when it is neither a letter nor a digit.
std::string_view foldCodePoint(uint32_t c) {
  if (c < 0x80) return {kAsciiFold.letters[c], kAsciiFold.letters[c][0] ? 1u : 0u};
  if (c >= 0xC0 && c < 0x180) return kLatinFold[c - 0xC0];
  if (c == 0x0192) return "F";  // the florin sign, a letter f in Windows-1252
  return {};
}

// Calls fn(letters) (a string_view, empty for a character that is dropped) for every character of
// `text`, read by the text rule.
template <typename Fn>
void forEachFolded(std::string_view text, Fn fn) {
  forEachCharacter(text, [&](uint32_t c) { fn(foldCodePoint(c)); });
}

}  // namespace

void appendEntryWord(std::string_view raw, std::string& out) {
  forEachFolded(raw, [&](std::string_view letters) { out += letters; });
}

std::string entryWord(std::string_view raw) {
  std::string out;
  appendEntryWord(raw, out);
  return out;
}

bool isEntryWord(std::string_view text) {
  for (char ch : text) {
    if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) return false;
  }
  return true;
}

bool clueContainsEntry(std::string_view clue, std::string_view entry) {
  if (entry.empty()) return false;
  // The clue's words, folded and written one after another; `wordEnd` marks where words end.
  std::string letters;
  std::vector<bool> wordEnd;
  std::vector<size_t> wordStarts;
  bool inWord = false;
  forEachFolded(clue, [&](std::string_view folded) {
    if (folded.empty()) {
      if (inWord) wordEnd[letters.size()] = true;
      inWord = false;
      return;
    }
    if (!inWord) wordStarts.push_back(letters.size());
    inWord = true;
    letters += folded;
    wordEnd.resize(letters.size() + 1, false);
  });
  if (inWord) wordEnd[letters.size()] = true;
  for (size_t start : wordStarts) {
    if (start + entry.size() <= letters.size() && wordEnd[start + entry.size()] &&
        letters.compare(start, entry.size(), entry) == 0) {
      return true;
    }
  }
  return false;
}
