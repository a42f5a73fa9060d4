// Locked (scrambled) .puz solutions: the letters of the solution, read column by column, are
// scrambled with a four-digit key, and the header keeps a checksum of the real letters. Without
// the key, every one of the 10,000 keys is tried against that checksum.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The .puz checksum of `bytes`, continuing from `sum`.
uint16_t puzChecksum(std::string_view bytes, uint16_t sum = 0);

// Unscrambles `letters` (A-Z only, at least 12 of them) with the key whose digits are
// key[0..3]: the inverse of the scrambling.
std::string unscrambleLetters(std::string_view letters, const int key[4]);

// Finds the letters whose checksum is `checksum` among the unscramblings of `letters` with
// every key from 0000 to 9999. When several keys fit (a 16-bit checksum is matched by chance
// about once in seven searches), the result whose letters are most like English ones wins (a
// wrong key gives letters near to uniform), then a key without a zero digit (the only keys the
// publishing program makes). False when no key fits or `letters` are not 12 to 65,535 of A-Z.
bool findUnscrambledLetters(std::string_view letters, uint16_t checksum, std::string& out);
