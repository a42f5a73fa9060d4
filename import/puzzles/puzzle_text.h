// Text as puzzle files hold it, made into the database's plain UTF-8: Windows-1252 decoding,
// markup tags and character entities of clue texts, and the 255-byte cut of stored texts.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

// isValidUtf8, utf8FromWindows1252 and utf8FromEither: the program's one text rule.
#include "base/utf8.h"

// True when `bytes` begin as UTF-16 text: with a UTF-16 byte-order mark, or with two ASCII
// characters each beside a zero byte (what a text editor's "Unicode" saves).
bool isUtf16Text(std::string_view bytes);

// The text of a puzzle file of a text format as UTF-8: a UTF-8 byte-order mark dropped and
// Windows-1252 decoded (utf8FromEither), without a copy when the file is UTF-8 already: `text`
// is a view of `bytes` then, else of `converted`. False for UTF-16 text, with an `error` that
// gives `encodings` (what the format's files are, as "xd files are UTF-8") and how to convert it.
bool puzzleFileText(std::string_view bytes, std::string_view encodings, std::string& converted,
                    std::string_view& text, std::string& error);

// A clue (or title) as the database stores it: tags such as <i> or </span> removed, entities
// such as &amp; &eacute; &#233; &#xE9; decoded, line breaks, tabs and other control characters
// made spaces, runs of spaces joined and the ends trimmed, then cut to at most 255 bytes at a
// space where one is near (never inside a character). `text` must be UTF-8. A "<" that does not
// open a tag ("a < b", "<3") and an "&" that does not start a known entity stay as they are.
std::string plainClueText(std::string_view text);

// The characters of UTF-8 `text` one at a time, as the text grids of .xd and Across Lite text
// files give a square each: take(character) for each.
template <typename Take>
void forEachGridCharacter(std::string_view text, Take take) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    n = std::min(n, text.size() - i);
    take(text.substr(i, n));
    i += n;
  }
}

// How many characters forEachGridCharacter finds in `text`.
size_t gridCharacterCount(std::string_view text);

// `text` with spaces trimmed at both ends.
std::string_view trimSpaces(std::string_view text);

// ASCII letters compared without case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
