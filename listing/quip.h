// Splitting a long phrase into quip pieces whose letter counts read the same from both ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ResultSink;

// Writes the letter count line and one line per piece to `sink`; `text` is read by the text
// rule (UTF-8, else Windows-1252: base/utf8.h) and the pieces are padded to one width in
// characters.
void splitQuip(ResultSink& sink, std::string_view text);

// The text from letter `a` up to letter `b` - 1 (letters are ASCII letters and digits,
// numbered from 0), with the non-letters that directly follow letter b - 1. Empty when there
// is no letter at or after `a`.
std::string lettersBetween(std::string_view text, size_t a, size_t b);
