// The program's one text encoding. Texts are UTF-8; a text from a file, a database or a command
// line that is not valid UTF-8 is read as Windows-1252, whatever the locale, by every reader
// (the builder, the listing's formats, the window). Also the UTF-8 encoding of single code
// points, for the readers that turn entities, other encodings or wide strings into UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Appends the UTF-8 bytes of `codePoint`; a surrogate or a value past U+10FFFF, which UTF-8
// cannot hold, is appended as U+FFFD.
void appendUtf8(std::string& out, uint32_t codePoint);

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view text);

// The length (1 to 4) of the well-formed UTF-8 character that starts at `text[at]`, with its
// code point in `codePoint`; 0 when none starts there. Requires at < text.size().
size_t decodeUtf8At(std::string_view text, size_t at, uint32_t& codePoint);

// The character Windows-1252 gives `byte`. The five bytes it leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) give the C1 control of the same value, so no byte is lost.
uint32_t windows1252CodePoint(unsigned char byte);

// `text` decoded from Windows-1252 into UTF-8.
std::string utf8FromWindows1252(std::string_view text);

// The text rule: `text` itself when it is valid UTF-8, else `text` decoded from Windows-1252.
// Always valid UTF-8; a text it gave is given back unchanged.
std::string utf8FromEither(std::string_view text);
// Appends utf8FromEither(text) to `out`. Inline for the common case of a short ASCII text (an
// entry word, a clue), which long listings append millions of times.
inline void appendUtf8FromEither(std::string& out, std::string_view text);

// Calls take(codePoint) for each character of `text` as the text rule reads it.
template <typename Take>
void forEachCharacter(std::string_view text, Take take);

// The longest length up to `maxBytes` at which the UTF-8 `text` can be cut without splitting a
// character.
size_t utf8CutLength(std::string_view text, size_t maxBytes);

// The number of characters (code points) of the UTF-8 `text`.
inline size_t utf8Length(std::string_view text) {
  size_t n = 0;
  for (char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

// Appends `text`, which holds a byte above 0x7F, by the text rule.
void appendNonAsciiFromEither(std::string& out, std::string_view text);

// The inline function and the template declared above.
inline void appendUtf8FromEither(std::string& out, std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      appendNonAsciiFromEither(out, text);
      return;
    }
  }
  out.append(text);
}

template <typename Take>
void forEachCharacter(std::string_view text, Take take) {
  if (isValidUtf8(text)) {
    uint32_t c = 0;
    for (size_t at = 0; at < text.size();) {
      at += decodeUtf8At(text, at, c);
      take(c);
    }
  } else {
    for (char byte : text) take(windows1252CodePoint(static_cast<unsigned char>(byte)));
  }
}
