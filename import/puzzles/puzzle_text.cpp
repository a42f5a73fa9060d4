#include "import/puzzles/puzzle_text.h"

#include <cstdint>
#include <cstring>

#include "base/utf8.h"
#include "import/use_line.h"

namespace {

struct Entity {
  const char* name;
  uint16_t code;
};

// The named entities clue texts use: XML's five, the Latin-1 letters and the common
// typographic ones.
constexpr Entity kEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},        {"quot", '"'},     {"apos", '\''},
    {"nbsp", ' '},     {"ndash", 0x2013}, {"mdash", 0x2014},  {"lsquo", 0x2018}, {"rsquo", 0x2019},
    {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"hellip", 0x2026}, {"deg", 0xB0},     {"copy", 0xA9},
    {"reg", 0xAE},     {"trade", 0x2122}, {"frac12", 0xBD},   {"frac14", 0xBC},  {"frac34", 0xBE},
    {"times", 0xD7},   {"divide", 0xF7},  {"iexcl", 0xA1},    {"iquest", 0xBF},  {"cent", 0xA2},
    {"pound", 0xA3},   {"euro", 0x20AC},  {"yen", 0xA5},      {"sect", 0xA7},    {"para", 0xB6},
    {"middot", 0xB7},  {"laquo", 0xAB},   {"raquo", 0xBB},    {"szlig", 0xDF},   {"AElig", 0xC6},
    {"aelig", 0xE6},   {"OElig", 0x152},  {"oelig", 0x153},   {"ETH", 0xD0},     {"eth", 0xF0},
    {"THORN", 0xDE},   {"thorn", 0xFE},   {"Oslash", 0xD8},   {"oslash", 0xF8},  {"Aring", 0xC5},
    {"aring", 0xE5},   {"Ccedil", 0xC7},  {"ccedil", 0xE7},   {"Ntilde", 0xD1},  {"ntilde", 0xF1},
    {"pi", 0x3C0},     {"Scaron", 0x160}, {"scaron", 0x161},
};

// Latin-1 letters with one diacritic: the base letters and the entity suffixes.
constexpr const char* kAccented[] = {"grave", "acute", "circ", "tilde", "uml"};
// Code points of A, E, I, O, U (capital) with grave, acute, circ, tilde, uml; 0 for none.
constexpr uint16_t kAccentedCapitals[5][5] = {
    {0xC0, 0xC1, 0xC2, 0xC3, 0xC4}, {0xC8, 0xC9, 0xCA, 0, 0xCB}, {0xCC, 0xCD, 0xCE, 0, 0xCF},
    {0xD2, 0xD3, 0xD4, 0xD5, 0xD6}, {0xD9, 0xDA, 0xDB, 0, 0xDC},
};

uint32_t namedEntity(std::string_view name) {
  for (const Entity& e : kEntities) {
    if (name == e.name) return e.code;
  }
  if (name.size() < 4) return 0;
  const char* const vowels = "AEIOU";
  // strchr also finds the terminator, which a first byte of 0x20 or 0 would ask for.
  const char capital = static_cast<char>(name[0] & ~0x20);
  const char* at = capital == 0 ? nullptr : std::strchr(vowels, capital);
  if (!at) return 0;
  for (int a = 0; a < 5; ++a) {
    if (name.substr(1) != kAccented[a]) continue;
    const uint16_t capital = kAccentedCapitals[at - vowels][a];
    if (capital == 0) return 0;
    // Lower-case letters are 0x20 above their capitals in Latin-1.
    return (name[0] >= 'a') ? capital + 0x20u : capital;
  }
  if (name == "yacute") return 0xFD;
  if (name == "Yacute") return 0xDD;
  if (name == "yuml") return 0xFF;
  return 0;
}

// Decodes the entity at `text[at]` (an '&'); returns its length, 0 when it is none.
size_t decodeEntity(std::string_view text, size_t at, uint32_t& code) {
  const size_t semi = text.find(';', at + 1);
  if (semi == std::string_view::npos || semi - at > 10 || semi == at + 1) return 0;
  const std::string_view body = text.substr(at + 1, semi - at - 1);
  if (body[0] == '#') {
    uint32_t value = 0;
    const bool hex = body.size() > 1 && (body[1] == 'x' || body[1] == 'X');
    const std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    for (char c : digits) {
      int d;
      if (c >= '0' && c <= '9') {
        d = c - '0';
      } else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f') {
        d = (c | 0x20) - 'a' + 10;
      } else {
        return 0;
      }
      value = value * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      if (value > 0x10FFFF) return 0;
    }
    if (value == 0) return 0;
    code = value;
    return semi - at + 1;
  }
  code = namedEntity(body);
  return code == 0 ? 0 : semi - at + 1;
}

bool isTagNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == ':' || c == '_';
}

// The tag names of the markup clue texts carry (HTML's text-level and block elements); other
// names are taken for text, so that "x<y>" in a clue stays as it is.
constexpr const char* kTagNames[] = {
    "a",   "abbr", "b",     "big",  "blockquote", "br",     "center", "cite", "code",  "del",
    "dfn", "div",  "em",    "font", "h1",         "h2",     "h3",     "h4",   "h5",    "h6",
    "hr",  "i",    "img",   "ins",  "kbd",        "li",     "mark",   "ol",   "p",     "q",
    "s",   "samp", "small", "span", "strike",     "strong", "sub",    "sup",  "table", "tbody",
    "td",  "th",   "thead", "tr",   "tt",         "u",      "ul",     "var"};

bool isTagName(std::string_view name) {
  for (const char* known : kTagNames) {
    if (equalsIgnoringCase(name, known)) return true;
  }
  return false;
}

// The length of the tag at `text[at]` (a '<'): "<name ...>", "</name>", "<name/>" of a known
// tag name, or "<!-- -->"; 0 when it is no tag.
size_t tagLength(std::string_view text, size_t at) {
  size_t i = at + 1;
  if (text.substr(i, 3) == "!--") {
    const size_t end = text.find("-->", i + 3);
    return end == std::string_view::npos ? 0 : end + 3 - at;
  }
  if (i < text.size() && text[i] == '/') ++i;
  const size_t nameStart = i;
  while (i < text.size() && isTagNameChar(text[i])) ++i;
  if (i == nameStart || !isTagName(text.substr(nameStart, i - nameStart))) return 0;
  if (i < text.size() && text[i] == '>') return i + 1 - at;
  if (i < text.size() && text[i] == '/' && i + 1 < text.size() && text[i + 1] == '>') {
    return i + 2 - at;
  }
  if (i >= text.size() || (text[i] != ' ' && text[i] != '\t' && text[i] != '\n')) return 0;
  // Attributes: anything up to the closing '>' that is not inside quotes.
  char quote = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1 - at;
    } else if (c == '<') {
      return 0;
    }
  }
  return 0;
}

// True for <br>, <p>, <div>, <li> and their end tags.
bool isBreakTag(std::string_view tag) {
  size_t i = 1;
  if (i < tag.size() && tag[i] == '/') ++i;
  size_t end = i;
  while (end < tag.size() && isTagNameChar(tag[end])) ++end;
  const std::string_view name = tag.substr(i, end - i);
  for (const char* breaking : {"br", "p", "div", "li", "tr", "td"}) {
    if (equalsIgnoringCase(name, breaking)) return true;
  }
  return false;
}

// Decodes entities in `text` (which has no tags left) into `out`.
void appendDecoded(std::string_view text, std::string& out) {
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code;
    size_t length;
    if (text[i] == '&' && (length = decodeEntity(text, i, code)) > 0) {
      appendUtf8(out, code);
      i += length - 1;
    } else {
      out += text[i];
    }
  }
}

bool isSpaceByte(unsigned char c) {
  return c <= 0x20 || c == 0x7F;
}

}  // namespace

bool isUtf16Text(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") return true;
  if (bytes.size() < 4) return false;
  const auto ascii = [](char c) { return c != 0 && static_cast<unsigned char>(c) < 0x80; };
  return (ascii(bytes[0]) && bytes[1] == 0 && ascii(bytes[2]) && bytes[3] == 0) ||
         (bytes[0] == 0 && ascii(bytes[1]) && bytes[2] == 0 && ascii(bytes[3]));
}

bool puzzleFileText(std::string_view bytes, std::string_view encodings, std::string& converted,
                    std::string_view& text, std::string& error) {
  if (isUtf16Text(bytes)) {
    error = "UTF-16 text (" + std::string(encodings) +
            "; convert it, for example with iconv -f UTF-16 -t UTF-8)";
    return false;
  }
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (isValidUtf8(bytes)) {
    text = bytes;
  } else {
    converted = utf8FromWindows1252(bytes);
    text = converted;
  }
  return true;
}

size_t gridCharacterCount(std::string_view text) {
  size_t n = 0;
  forEachGridCharacter(text, [&n](std::string_view) { ++n; });
  return n;
}

std::string_view trimSpaces(std::string_view text) {
  while (!text.empty() && isSpaceByte(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && isSpaceByte(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string plainClueText(std::string_view text) {
  // Tags first, then entities, so that "&lt;i&gt;" stays the text "<i>".
  std::string untagged;
  untagged.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    size_t length;
    if (text[i] == '<' && (length = tagLength(text, i)) > 0) {
      // Inline tags (<i>, <b>, <span>) join what is around them ("<i>Moby</i>'s"); a line
      // or block break separates words.
      if (isBreakTag(text.substr(i, length))) untagged += ' ';
      i += length - 1;
    } else {
      untagged += text[i];
    }
  }
  std::string decoded;
  decoded.reserve(untagged.size());
  appendDecoded(untagged, decoded);

  std::string out;
  out.reserve(decoded.size());
  bool space = false;
  for (size_t i = 0; i < decoded.size(); ++i) {
    const auto c = static_cast<unsigned char>(decoded[i]);
    // U+00A0 (no-break space) and U+0085 (next line) as UTF-8.
    const bool nbsp = c == 0xC2 && i + 1 < decoded.size() &&
                      (static_cast<unsigned char>(decoded[i + 1]) == 0xA0 ||
                       static_cast<unsigned char>(decoded[i + 1]) == 0x85);
    if (isSpaceByte(c) || nbsp) {
      if (nbsp) ++i;
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += static_cast<char>(c);
  }
  if (out.size() > kMaxTextBytes) {
    size_t cut = out.rfind(' ', kMaxTextBytes);
    if (cut == std::string::npos || cut < kMaxTextBytes / 2) {
      cut = kMaxTextBytes;
      while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    }
    out.resize(cut);
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }
  // Readers keep what this gives, not the room a long input took.
  if (out.capacity() > 2 * out.size() + 32) out.shrink_to_fit();
  return out;
}
