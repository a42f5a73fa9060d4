// The .puz reader over any bytes, and over the same bytes with their checksums made right, so
// that mutations reach the grid, the strings and the sections instead of stopping at the
// checksums.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/puzzle_checks.h"
#include "import/puzzles/puz_scramble.h"

namespace {

void put16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>(v >> 8);
}

// `b` with the header, file and section checksums recomputed where its layout allows.
std::string withChecksums(std::string b) {
  const size_t magic = b.find(std::string("ACROSS&DOWN\0", 12));
  if (magic == std::string::npos || magic < 2) return b;
  std::string_view f(b);
  f.remove_prefix(magic - 2);
  const size_t base = magic - 2;
  if (f.size() < 0x34) return b;
  put16(b, base + 0x0E, puzChecksum(std::string_view(b).substr(base + 0x2C, 8)));
  const size_t squares = static_cast<size_t>(static_cast<unsigned char>(b[base + 0x2C])) *
                         static_cast<unsigned char>(b[base + 0x2D]);
  const size_t clues = static_cast<unsigned char>(b[base + 0x2E]) |
                       (static_cast<unsigned char>(b[base + 0x2F]) << 8);
  size_t at = base + 0x34 + 2 * squares;
  if (at > b.size()) return b;
  uint16_t sum = puzChecksum(std::string_view(b).substr(base + 0x2C, 8 + 2 * squares));
  for (size_t i = 0; i < 4 + clues; ++i) {
    const size_t nul = b.find('\0', at);
    if (nul == std::string::npos) break;
    const size_t length = nul - at;
    const bool clue = i >= 3 && i < 3 + clues;
    if (length > 0) sum = puzChecksum(std::string_view(b).substr(at, length + (clue ? 0 : 1)), sum);
    at = nul + 1;
  }
  put16(b, base, sum);
  while (at + 8 <= b.size()) {
    const size_t length =
        static_cast<unsigned char>(b[at + 4]) | (static_cast<unsigned char>(b[at + 5]) << 8);
    if (at + 8 + length > b.size()) break;
    put16(b, at + 6, puzChecksum(std::string_view(b).substr(at + 8, length)));
    at += 9 + length;
  }
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzzing::checkReader(readPuzFile, bytes);
  fuzzing::checkReader(readPuzFile, withChecksums(bytes));
  return 0;
}
