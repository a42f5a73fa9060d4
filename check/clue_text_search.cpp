#include "check/clue_text_search.h"

#include <algorithm>
#include <string>

#include "base/utf8.h"

namespace {

// The Windows-1252 bytes of the UTF-8 `text`, or none when a character of it has no byte there.
std::optional<std::string> windows1252Of(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  uint32_t c = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t n = decodeUtf8At(text, at, c);
    if (n == 0) return std::nullopt;
    at += n;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    int byte = 0x80;
    while (byte <= 0xFF && windows1252CodePoint(static_cast<unsigned char>(byte)) != c) ++byte;
    if (byte > 0xFF) return std::nullopt;
    out += static_cast<char>(byte);
  }
  return out;
}

}  // namespace

std::optional<uint32_t> findStoredClueText(ClueDatabase& db, std::string_view text) {
  uint32_t low = 0, high = db.clueCount();
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    // Byte order: string_view compares its characters as unsigned char.
    const int order = db.clueText(middle).compare(text);
    if (order == 0) return middle;
    if (order < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

std::vector<uint32_t> findClueText(ClueDatabase& db, std::string_view text) {
  std::vector<uint32_t> found;
  if (const auto index = findStoredClueText(db, text)) found.push_back(*index);
  const bool ascii = std::all_of(text.begin(), text.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return found;
  if (const auto bytes = windows1252Of(text)) {
    // Stored bytes that happen to be valid UTF-8 are read as UTF-8: another text.
    const auto index = findStoredClueText(db, *bytes);
    if (index && !isValidUtf8(*bytes)) found.push_back(*index);
  }
  std::sort(found.begin(), found.end());
  return found;
}
