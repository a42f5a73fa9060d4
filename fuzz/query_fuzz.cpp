// Any text typed into the entry line, run as a query over a small database; and the same text
// split as a quip, where the pieces must hold the phrase from its first letter on, in order,
// with letter counts that add up to the phrase's and read the same from both ends.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "fuzz/fuzz_support.h"
#include "listing/quip.h"
#include "listing/text_sinks.h"
#include "search/search.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool isLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

std::string withoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out;
}

void checkQuip(std::string_view text) {
  RecordingSink sink;
  splitQuip(sink, text);
  const size_t letters = static_cast<size_t>(std::count_if(text.begin(), text.end(), isLetter));
  const auto& runs = sink.runs();
  check(runs.size() >= 2 && runs[0].text == std::to_string(letters) + " letters");
  check(runs[1].isLineBreak());
  // Then per piece: the padded piece text, "Quip, part i", " (count)" and a line break.
  check((runs.size() - 2) % 4 == 0);
  std::vector<size_t> counts;
  std::string joined;
  for (size_t r = 2; r < runs.size(); r += 4) {
    const size_t piece = (r - 2) / 4;
    check(runs[r + 1].text == "Quip, part " + std::to_string(piece + 1));
    check(runs[r + 2].text.size() >= 4 && runs[r + 3].isLineBreak());
    counts.push_back(std::stoul(runs[r + 2].text.substr(2)));
    joined += runs[r].text;
  }
  check(!counts.empty());
  size_t total = 0;
  for (size_t c : counts) total += c;
  check(total == letters);
  check(std::equal(counts.begin(), counts.end(), counts.rbegin()));
  // The pieces hold the text as UTF-8 by the text rule; letters are ASCII, so they stay put.
  const std::string shown = utf8FromEither(text);
  const size_t first = std::find_if(shown.begin(), shown.end(), isLetter) - shown.begin();
  check(withoutSpaces(joined) == withoutSpaces(std::string_view(shown).substr(first)));
}

Session& fixture() {
  static Session* session = [] {
    auto* s = new Session;
    const EncodedDatabase files = fuzzing::sampleDatabase();
    auto index = memorySource(files.clueptrs);
    s->db.load(*index, memorySource(files.cluedata), fuzzing::sampleThemeGroups());
    s->saveEnabled = false;
    return s;
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Session& session = fixture();
  RecordingSink sink;
  session.sink = &sink;
  runQuery(session, text);
  check(sink.scrolls() == 1);
  if (!text.empty()) check(session.currentQuery == text && !sink.runs().empty());
  session.sink = nullptr;

  checkQuip(text);
  return 0;
}
