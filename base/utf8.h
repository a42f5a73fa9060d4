// UTF-8 encoding of single code points, shared by every reader that turns other encodings,
// entities or wide strings into the program's UTF-8 text.
#pragma once

#include <cstdint>
#include <string>

// Appends the UTF-8 bytes of `codePoint`; a surrogate or a value past U+10FFFF, which UTF-8
// cannot hold, is appended as U+FFFD.
void appendUtf8(std::string& out, uint32_t codePoint);
