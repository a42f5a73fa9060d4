#include "import/answer_text.h"

#include <cstdint>
#include <vector>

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
  return {};
}

// The letters of the Windows-1252 bytes 0x80-0x9F, which Latin-1 leaves to control codes.
std::string_view foldWindowsByte(unsigned char b) {
  switch (b) {
    case 0x83:
      return "F";
    case 0x8A:
    case 0x9A:
      return "S";
    case 0x8C:
    case 0x9C:
      return "OE";
    case 0x8E:
    case 0x9E:
      return "Z";
    case 0x9F:
      return "Y";
    default:
      return "";
  }
}

// Length of the valid UTF-8 sequence at `p` and its code point; 0 when it is not valid.
size_t decodeUtf8(const unsigned char* p, size_t left, uint32_t& c) {
  const unsigned char b = p[0];
  if (b < 0x80) {
    c = b;
    return 1;
  }
  size_t n;
  uint32_t min;
  if ((b & 0xE0) == 0xC0) {
    n = 2, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, c = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, c = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (left < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[i] & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  return n;
}

bool isValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  uint32_t c;
  while (i < text.size()) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const size_t n = decodeUtf8(p + i, text.size() - i, c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Calls fn(letters) (a string_view, empty for a character that is dropped) for every character of
// `text`, decoded as appendEntryWord says.
template <typename Fn>
void forEachFolded(std::string_view text, Fn fn) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  if (isValidUtf8(text)) {
    size_t i = 0;
    while (i < text.size()) {
      uint32_t c = p[i];
      size_t n = 1;
      if (c >= 0x80) n = decodeUtf8(p + i, text.size() - i, c);
      fn(foldCodePoint(c));
      i += n;
    }
  } else {
    for (size_t i = 0; i < text.size(); ++i) {
      fn(p[i] >= 0x80 && p[i] < 0xA0 ? foldWindowsByte(p[i]) : foldCodePoint(p[i]));
    }
  }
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
