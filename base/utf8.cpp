#include "base/utf8.h"

#include <cstring>

namespace {

// Windows-1252's 0x80-0x9F; 0 where the code page defines nothing.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The length of the leading run of ASCII bytes, eight at a time: most texts are all ASCII.
size_t asciiPrefix(std::string_view text) {
  constexpr uint64_t kHighs = 0x8080808080808080;
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t w;
    std::memcpy(&w, text.data() + at, 8);
    if (w & kHighs) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

}  // namespace

void appendUtf8(std::string& out, uint32_t c) {
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t decodeUtf8At(std::string_view text, size_t at, uint32_t& codePoint) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data()) + at;
  const size_t left = text.size() - at;
  const unsigned char c = s[0];
  if (c < 0x80) {
    codePoint = c;
    return 1;
  }
  size_t extra;
  uint32_t value;
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
    value = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    value = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    value = c & 0x07;
  } else {
    return 0;
  }
  if (left <= extra) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;
    value = (value << 6) | (s[k] & 0x3F);
  }
  if ((extra == 2 && value < 0x800) || (extra == 3 && (value < 0x10000 || value > 0x10FFFF)) ||
      (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  codePoint = value;
  return extra + 1;
}

bool isValidUtf8(std::string_view text) {
  uint32_t c;
  for (size_t at = asciiPrefix(text); at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      at += asciiPrefix(text.substr(at));
      continue;
    }
    const size_t n = decodeUtf8At(text, at, c);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

uint32_t windows1252CodePoint(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const uint16_t code = kHighControls[byte - 0x80];
  return code == 0 ? byte : code;
}

std::string utf8FromWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (char ch : text) appendUtf8(out, windows1252CodePoint(static_cast<unsigned char>(ch)));
  return out;
}

std::string utf8FromEither(std::string_view text) {
  if (isValidUtf8(text)) return std::string(text);
  return utf8FromWindows1252(text);
}

void appendNonAsciiFromEither(std::string& out, std::string_view text) {
  if (isValidUtf8(text)) {
    out.append(text);
    return;
  }
  for (char ch : text) appendUtf8(out, windows1252CodePoint(static_cast<unsigned char>(ch)));
}

size_t utf8CutLength(std::string_view text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  size_t cut = maxBytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}
