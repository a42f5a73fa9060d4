// The database builder over any clue-use text: every line through the line parser (by the
// columns of a header, after a byte-order mark; accepted fields must lie in their ranges), then
// the whole build of the text with bad lines skipped, and the built database loaded back: every
// accepted use must be in it, under its entry, with its clue text and publisher, and each
// entry's use counts must add up. A text with no accepted use must fail the build and leave no
// database.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>

#include "db/clue_database.h"
#include "db/publishers.h"
#include "fuzz/fuzz_support.h"
#include "import/answer_text.h"
#include "import/columns.h"
#include "import/puzzles/puzzle.h"
#include "import/use_line.h"
#include "tools/builder/builder.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Accepted {
  std::map<std::string, uint64_t> usesOfEntry;
  std::set<std::tuple<std::string, std::string, int>> pairs;  // entry, clue, publisher
};

// Parses the lines as the builder reads them: a byte-order mark and a header line pass over,
// empty lines too, and cross-reference clues are left out.
Accepted parseLines(std::string_view text) {
  Accepted accepted;
  std::string error;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Columns columns = fixedColumns();
  size_t at = 0;
  switch (readHeader(text.substr(0, text.find('\n')), columns, error)) {
    case HeaderKind::none:
      break;
    case HeaderKind::columns:
      at = std::min(text.size(), text.find('\n')) + 1;
      break;
    case HeaderKind::unusable:
      return accepted;  // the file is skipped
  }
  UseLineParser parser(columns, {});
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line == "\r") continue;
    ParsedUse use;
    error.clear();
    const LineResult result = parser.parse(line, use, error);
    if (result != LineResult::use) {
      check((result == LineResult::bad) == !error.empty());
      continue;
    }
    check(!use.entry.empty() && use.entry.size() <= kMaxTextBytes && isEntryWord(use.entry));
    check(!use.clue.empty() && use.clue.size() <= kMaxTextBytes);
    check(use.publisher >= 0 && use.publisher < kPublisherCount);
    check(use.year == 0 || (use.year >= kFirstStoredYear && use.year <= kLastStoredYear));
    check(use.difficulty >= 0 && use.difficulty <= 6);
    ++accepted.usesOfEntry[std::string(use.entry)];
    accepted.pairs.emplace(std::string(use.entry), std::string(use.clue), use.publisher);
  }
  return accepted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = fuzzing::scratchFile("uses.tsv");
  static const std::string outDir = fuzzing::scratchFile("db");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Bytes that look like a puzzle file are read as one (the puzzle readers have targets of their
  // own); the lines below model clue-use files only.
  if (puzzleKindOfFile(input, text) != PuzzleKind::kNone) return 0;
  const Accepted accepted = parseLines(text);

  fuzzing::writeWhole(input, text);
  BuildOptions options;
  options.outDir = outDir;
  options.inputs = {input};
  options.skipInvalid = true;
  options.quiet = true;
  options.threads = 1;
  std::ostringstream out, err;
  std::error_code ec;
  std::filesystem::remove_all(outDir, ec);
  const int status = runBuild(options, out, err);
  if (accepted.usesOfEntry.empty()) {
    check(status == 1 && !std::filesystem::exists(outDir, ec));
    return 0;
  }
  check(status == 0);

  auto index = openFileSource(outDir + "/clueptrs");
  check(index != nullptr);
  ClueDatabase db;
  db.load(*index, openFileSource(outDir + "/cluedata"), readThemeGroups(outDir + "/longs"));

  check(db.keyCount() == accepted.usesOfEntry.size());
  for (size_t p = 0; p < db.keyCount(); ++p) {
    const std::string key(db.key(p));
    const auto uses = accepted.usesOfEntry.find(key);
    check(uses != accepted.usesOfEntry.end());
    uint64_t counted = 0;
    for (const ClueEntry& c : db.cluesOfEntry(key).list()) {
      check(c.useCount() > 0);
      counted += static_cast<uint64_t>(c.useCount());
      const std::string clue(db.clueText(c.clueIndex()));
      check(accepted.pairs.count({key, clue, c.publisherIndex()}) == 1);
    }
    check(counted == uses->second);
  }
  for (const auto& [entry, clue, publisher] : accepted.pairs) {
    bool found = false;
    for (const ClueEntry& c : db.cluesOfEntry(entry).list())
      found = found || (c.publisherIndex() == publisher && db.clueText(c.clueIndex()) == clue);
    check(found);
  }
  return 0;
}
