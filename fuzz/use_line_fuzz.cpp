// The builder's line parser and answer folding over any line, in the fixed order and in the
// columns of the text's first line when that is a header: accepted fields lie in their ranges,
// the entry is the folded answer and the texts hold no control byte; rejected lines say why;
// the folding itself always gives an entry word; publisher names, header reading, the
// cross-reference rule and message quoting keep their promises.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "db/publishers.h"
#include "import/answer_text.h"
#include "import/columns.h"
#include "import/cross_reference.h"
#include "import/publisher_names.h"
#include "import/use_line.h"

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
  const std::optional<int> publisher = publisherFromName(field);
  check(!publisher || (*publisher >= 0 && *publisher < kPublisherCount));
  if (publisher) check(firstControlByte(field) < 0);
  if (isCrossReference(field)) {
    const size_t start = field.find_first_not_of(" \t");
    check(start != std::string_view::npos && (field[start] == 's' || field[start] == 'S'));
    check(field.find_first_of("0123456789") != std::string_view::npos);
  }
  int year = -5, weekday = -5;
  if (parseDate(field, year, weekday)) {
    check(year >= 0 && year <= 9999 && weekday >= -1 && weekday <= 6);
    check((weekday == -1) == (field.size() != 10));
  }
}

void checkParsed(const ParsedUse& use, const std::string& folded, const UseLineRules& rules) {
  check(use.entry == folded);
  check(!use.entry.empty() && use.entry.size() <= kMaxTextBytes);
  check(!use.clue.empty() && use.clue.size() <= kMaxTextBytes);
  check(firstControlByte(use.clue) < 0);
  check(use.clue.find('\t') == std::string_view::npos);
  check(rules.keepCrossReferences || !isCrossReference(use.clue));
  check(use.publisher >= 0 && use.publisher < kPublisherCount);
  if (rules.publisher >= 0) check(use.publisher == rules.publisher);
  check(use.year == 0 || (use.year >= kFirstStoredYear && use.year <= kLastStoredYear));
  check(use.difficulty >= 0 && use.difficulty <= 6);
  check(use.puzzle.size() <= kMaxTextBytes);
}

void checkLine(std::string_view line, const Columns& columns) {
  for (size_t at = 0;;) {
    const size_t tab = line.find('\t', at);
    checkField(line.substr(at, tab == std::string_view::npos ? tab : tab - at));
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }

  const int answerField = columns.of(Column::answer);
  std::string_view answer;
  std::string_view rest = line;
  if (!rest.empty() && rest.back() == '\r') rest.remove_suffix(1);
  for (int f = 0; f <= answerField; ++f) {
    const size_t tab = rest.find('\t');
    answer = rest.substr(0, tab);
    rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  }
  const std::string folded = entryWord(answer);
  check(folded.empty() || isEntryWord(folded));
  std::string appended = "X";
  appendEntryWord(answer, appended);
  check(appended == "X" + folded);
  if (!folded.empty()) clueContainsEntry(line, folded);

  const UseLineRules variants[] = {{}, {-1, 5, true}, {10, -1, false}};
  for (const UseLineRules& rules : variants) {
    UseLineParser parser(columns, rules);
    ParsedUse use;
    std::string error;
    const LineResult result = parser.parse(line, use, error);
    if (result == LineResult::bad) {
      check(!error.empty());
      continue;
    }
    if (result == LineResult::crossReference) {
      check(!rules.keepCrossReferences);
      continue;
    }
    checkParsed(use, folded, rules);
    if (columns.of(Column::publisher) >= 0 && rules.publisher < 0 && rules.otherPublishers < 0) {
      check(publisherFromName(publisherCode(use.publisher)) == use.publisher);
    }
  }
}

}  // namespace

// Input: lines of a clue-use file.
// Input: lines of a clue-use file; the first one may be a header.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Columns columns = fixedColumns();
  std::string message;
  const std::string_view first = text.substr(0, text.find('\n'));
  const HeaderKind kind = readHeader(first, columns, message);
  if (kind == HeaderKind::columns) {
    check(columns.named && columns.maxFields <= kMaxColumns);
    check(columns.minFields >= 1 && columns.minFields <= columns.maxFields);
    check(columns.of(Column::answer) >= 0 && columns.of(Column::answer) < columns.minFields);
    check(columns.of(Column::clue) >= 0 && columns.of(Column::clue) < columns.minFields);
  } else {
    check(!columns.named && (kind == HeaderKind::none) == message.empty());
    if (looksLikeHeader(first, message)) check(!message.empty());
  }
  size_t at = kind == HeaderKind::columns ? first.size() + 1 : 0;
  while (at <= text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    checkLine(line, columns);
    if (columns.named) checkLine(line, fixedColumns());
    at = end + 1;
  }
  return 0;
}
