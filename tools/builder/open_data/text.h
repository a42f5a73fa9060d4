// Small text helpers shared by the readers of the dictionary packages: lines, space-separated
// tokens, trimming and ASCII letter case. Everything works on bytes; UTF-8 passes through.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// In a namespace of their own: other parts of the builder have helpers of the same names.
namespace odtext {

// Calls fn(line) for every line of `text`, without its line end ("\n" or "\r\n").
template <typename Fn>
void forEachLine(std::string_view text, Fn fn) {
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    fn(line);
    at = end + 1;
  }
}

// The next token of `line` from `at` that `separator` bounds, moving `at` past it ("" at the end).
std::string_view nextToken(std::string_view line, size_t& at, char separator = ' ');

// Parses all of `s` (at most 8 characters) as a number in `base`.
bool parseNumber(std::string_view s, int base, long& value);

bool isSpace(char c);
bool isAsciiLetter(char c);
bool isAsciiLower(char c);
// `s` without spaces and tabs at either end.
std::string_view trimSpaces(std::string_view s);
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);
std::string lowerAscii(std::string_view s);

// `s` with its first ASCII letter upper-cased, also behind an opening bracket or quote
// ("(biology) ..." gives "(Biology) ..."); other bytes stay.
std::string capitalised(std::string_view s);

// `s` cut at a word boundary to at most `limit` bytes, without a trailing space or comma.
std::string cutAtWord(std::string_view s, size_t limit);

// True when a word of `text`, or a part of one between hyphens or slashes, has a capital after
// its first letter and a small letter ("GigaBIT", "DAta"; not "Backus-Naur" or "ORB"): the way
// lists of acronyms mark the letters an acronym takes.
bool hasMixedCaseWord(std::string_view text);

// A hash of `s` that is the same on every machine and in every run (FNV-1a, 64 bits), for
// choices that must not change between builds.
uint64_t stableHash(std::string_view s);

// The first sentence of `text`: up to the first ". " (or "." at the end) that follows a word of
// more than one letter, so that "e.g. " and initials do not end it.
std::string_view firstSentence(std::string_view text);

// The first paragraph of a dictd article whose first line is indented by `indent` or more
// spaces, its lines trimmed and joined by spaces; the less indented lines before it (the
// headwords) are passed over, a blank line ends it.
std::string firstIndentedParagraph(std::string_view article, size_t indent);

}  // namespace odtext
