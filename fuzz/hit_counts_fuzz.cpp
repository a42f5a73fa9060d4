// The hit-count file: any bytes looked up for any phrase must end (no hang) without a crash; and
// a well-formed file made from the same input must give every one of its phrases back with its
// fields, and nothing for a phrase it does not hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "db/hit_counts.h"
#include "fuzz/fuzz_support.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Fields {
  int onelook;
  int wikipedia;
  long long hits;
};

// Every chunk between line feeds becomes a phrase of a sorted file, with the bytes that end or
// cut a line dropped; the fields come from the phrase's place in the input.
void checkWellFormed(std::string_view bytes, const std::string& path) {
  std::map<std::string, Fields> entries;
  size_t at = 0;
  for (int n = 0; at < bytes.size() && n < 48; ++n) {
    size_t end = bytes.find('\n', at);
    if (end == std::string_view::npos) end = bytes.size();
    std::string phrase;
    for (char c : bytes.substr(at, end - at))
      if (c != '\r' && c != '\0' && c != '\xff') phrase += c;
    if (!phrase.empty()) {
      entries.emplace(phrase, Fields{n % 3 - 1, n % 2, (static_cast<long long>(n) - 3) * 997});
    }
    at = end + 1;
  }
  std::string file = "netdata: phrase hit counts\n";
  for (const auto& [phrase, f] : entries) {
    file += std::to_string(f.onelook) + " " + std::to_string(f.wikipedia) + " " +
            std::to_string(f.hits) + " " + phrase + "\n";
  }
  fuzzing::writeWhole(path, file);
  for (const auto& [phrase, f] : entries) {
    const LookupInfo info = lookupHits(path, phrase);
    check(info.googleHits == static_cast<double>(f.hits));
    check(info.inOnelook == (f.onelook != 0) && info.inWikipedia == (f.wikipedia != 0));
    const LookupInfo absent = lookupHits(path, phrase + '\x01');
    check(entries.count(phrase + '\x01') || absent.googleHits == -1.0);
  }
}

}  // namespace

// Input: one byte giving the phrase's length, the phrase, then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string raw = fuzzing::scratchFile("netdata");
  static const std::string wellFormed = fuzzing::scratchFile("netdata-sorted");
  if (size < 1) return 0;
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const size_t n = std::min<size_t>(data[0], size - 1);
  const std::string_view phrase = all.substr(1, n);
  const std::string_view file = all.substr(1 + n);

  fuzzing::writeWhole(raw, file);
  googleButtonLabel(lookupHits(raw, phrase));
  // A phrase taken from the file's own lines exercises the found path on damaged files too.
  const size_t lf = file.find('\n');
  if (lf != std::string_view::npos) {
    const std::string_view next = file.substr(lf + 1, file.find('\n', lf + 1) - lf - 1);
    const size_t third = next.find(' ', next.find(' ', next.find(' ') + 1) + 1);
    if (third != std::string_view::npos) lookupHits(raw, next.substr(third + 1));
  }

  checkWellFormed(file, wellFormed);
  return 0;
}
