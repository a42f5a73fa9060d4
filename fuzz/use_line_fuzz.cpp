// The builder's line parser and answer folding over any line: accepted fields lie in their
// ranges and the entry is the folded answer; rejected lines say why; the folding itself always
// gives an entry word; message quoting stays short and printable.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/publishers.h"
#include "tools/builder/answer_text.h"
#include "tools/builder/use_line.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

void checkQuote(std::string_view text) {
  const std::string quoted = quoteForMessage(text);
  check(quoted.size() >= 2 && quoted.size() <= 2 + 40 + 3);
  for (char c : quoted) check(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
}

// The helpers the parser applies to single fields.
void checkField(std::string_view field) {
  checkQuote(field);
  const int publisher = publisherOfField(field);
  check(publisher >= -1 && publisher < kPublisherCount);
  int year = -5, weekday = -5;
  if (parseDate(field, year, weekday)) {
    check(year >= 0 && year <= 9999 && weekday >= -1 && weekday <= 6);
    check((weekday == -1) == (field.size() != 10));
  }
}

void checkLine(std::string_view line) {
  for (size_t at = 0;;) {
    const size_t tab = line.find('\t', at);
    checkField(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }

  std::string scratch = "left over", error;
  ParsedUse use;
  const std::string_view answer = line.substr(0, line.find('\t'));
  const std::string folded = entryWord(answer);
  check(folded.empty() || isEntryWord(folded));
  std::string appended = "X";
  appendEntryWord(answer, appended);
  check(appended == "X" + folded);
  if (!folded.empty()) clueContainsEntry(line, folded);

  if (!parseUseLine(line, scratch, use, error)) {
    check(!error.empty());
    return;
  }
  check(use.entry == folded);
  check(!use.entry.empty() && use.entry.size() <= kMaxTextBytes);
  check(!use.clue.empty() && use.clue.size() <= kMaxTextBytes);
  check(use.clue.find('\t') == std::string_view::npos);
  check(use.publisher >= 0 && use.publisher < kPublisherCount);
  check(use.year == 0 || (use.year >= kFirstStoredYear && use.year <= kLastStoredYear));
  check(use.difficulty >= 0 && use.difficulty <= 6);
  check(use.puzzle.size() <= kMaxTextBytes);

  check(publisherOfField(publisherCode(use.publisher)) == use.publisher);
}

}  // namespace

// Input: lines of a clue-use file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    isHeaderLine(line);
    checkLine(line);
    at = end + 1;
  }
  return 0;
}
