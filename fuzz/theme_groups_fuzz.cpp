// The theme-group file `longs` with any content: the two tables read from it must agree with
// each other, the index the database reads on first need must answer as they do, and listings
// with theme conflicts shown must cope with whatever groups it held.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/byte_source.h"
#include "db/theme_group_index.h"
#include "db/theme_groups.h"
#include "fuzz/fuzz_support.h"
#include "listing/list_entry.h"
#include "listing/text_sinks.h"
#include "search/search.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

void checkTables(const ThemeGroups& groups) {
  size_t memberships = 0;
  for (const auto& [word, ids] : groups.groupsOfWord) {
    check(!word.empty() && std::none_of(word.begin(), word.end(), isSpace));
    check(!ids.empty());
    for (uint32_t id : ids) {
      check(id < groups.wordsOfGroup.size());
      const auto& members = groups.wordsOfGroup[id];
      check(std::find(members.begin(), members.end(), word) != members.end());
    }
    memberships += ids.size();
  }
  size_t members = 0;
  for (const auto& group : groups.wordsOfGroup) members += group.size();
  check(members == memberships);
  // The table grows only as far as the largest id read.
  check(groups.wordsOfGroup.empty() || !groups.wordsOfGroup.back().empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzing::scratchFile("longs");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  fuzzing::writeWhole(path, text);
  const ThemeGroups groups = readThemeGroups(path);
  checkTables(groups);

  // The database reads the same file on first need: it must answer as the tables do.
  Session session;
  const EncodedDatabase files = fuzzing::sampleDatabase();
  auto index = memorySource(files.clueptrs);
  session.db.load(*index, memorySource(files.cluedata),
                  ThemeGroupIndex(memorySource(std::string(text))));
  session.saveEnabled = false;
  session.settings.showThemeConflicts = true;
  RecordingSink sink;
  session.sink = &sink;
  for (const char* q : {"*", "AREA", "L*: -pride"}) {
    sink.clear();
    runQuery(session, q);
  }
  const ThemeGroupIndex& read = session.db.themeGroups();
  check(read.groupCount() == groups.wordsOfGroup.size());
  for (uint32_t g = 0; g < groups.wordsOfGroup.size() && g < 64; ++g) {
    const std::vector<std::string_view> members = read.membersOf(g);
    check(std::equal(members.begin(), members.end(), groups.wordsOfGroup[g].begin(),
                     groups.wordsOfGroup[g].end()));
  }

  size_t tried = 0;
  for (const auto& entry : groups.groupsOfWord) {
    if (++tried > 64) break;
    check(read.groupsOf(entry.first) == entry.second);
    const std::vector<std::string> words = themeConflictWords(session.db, entry.first);
    check(!words.empty() && words.front() == entry.first);
    check(std::is_sorted(words.begin() + 1, words.end()));
    check(std::adjacent_find(words.begin() + 1, words.end()) == words.end());
    check(std::find(words.begin() + 1, words.end(), entry.first) == words.end());
  }
  return 0;
}
