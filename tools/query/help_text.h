// The text of wordlode-query --help, kept in one place: the manual page is made from it (its
// layout is the one man-page generators read: a "Usage:" line, option lines starting with two
// spaces and a dash, sections headed by a line ending in a colon).
#pragma once

#include <cstddef>
#include <string_view>

// The longest query, in bytes, that the tool runs (an argument or a line of standard input).
constexpr size_t kMaxQueryBytes = 65536;

// The whole help, from its "Usage:" line on.
std::string_view helpText();
