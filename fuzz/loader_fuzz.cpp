// The database loader over any pair of index and data files, with a clue offset index beside
// them when the input holds one: every entry's clues, every clue's text and answers, then a few
// searches with different settings. Beyond the sanitizers it traps on broken promises: keys not
// strictly ascending or a cursor that disagrees with them, a record filed under another word, a
// list that changes or a block read twice, a refused pair without its cause, or a pair passed by
// the checks whose entry list is short of its count; and loaded with its key index, any answer
// that differs from the walked list's.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/wire.h"
#include "db/clue_database.h"
#include "db/clue_offsets.h"
#include "db/key_index.h"
#include "db/load_status.h"
#include "fuzz/fuzz_support.h"
#include "listing/text_sinks.h"
#include "search/search.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The clue offset index `items` with the header of the loaded files and as many items as their
// clue count needs, so that the loader takes it whatever the items say: a mutated header would
// only ever be refused.
std::string fittedClueOffsets(const std::string& items, const ClueDatabase& db,
                              const std::string& clueptrs, const std::string& cluedata) {
  std::string index(kClueOffsetsMagic);
  const auto put = [&index](uint32_t v) { wire::putLe32(index, v); };
  put(db.clueCount());
  put(clueptrs.size() >= 4 ? wire::le32(reinterpret_cast<const unsigned char*>(clueptrs.data()))
                           : 0);
  put(static_cast<uint32_t>(cluedata.size()));
  put(byteCheck(clueptrs.data(), clueptrs.size()));
  const size_t size = (size_t{db.clueCount()} + 1) * kClueOffsetItemSize;
  index += items.size() > kClueOffsetsHeaderSize ? items.substr(kClueOffsetsHeaderSize, size) : "";
  index.resize(kClueOffsetsHeaderSize + size, '\0');
  return index;
}

struct Seen {
  const std::vector<ClueEntry>* list;
  size_t size;
};

// One pass over everything the database holds; the first pass records what it saw, later ones
// must see the same.
void walk(ClueDatabase& db, std::vector<Seen>& seen) {
  const bool first = seen.empty();
  KeyCursor cursor = db.keysFrom(0);
  for (size_t p = 0; p < db.keyCount(); ++p, cursor.next()) {
    const std::string_view key = db.key(p);
    if (p > 0) check(db.key(p - 1) < key);
    check(db.lowerBound(key) == p && db.upperBound(key) == p + 1);
    check(cursor.position() == p && cursor.key() == key);
    check(db.keysFrom(p).key() == key);
    const std::vector<ClueEntry>& clues = db.cluesOfEntry(key).list();
    if (first) {
      seen.push_back({&clues, clues.size()});
    } else {
      check(seen[p].list == &clues && seen[p].size == clues.size());
    }
    for (const ClueEntry& c : clues) {
      check(db.entryWord(c.entryIndex()) == key);
      check(db.clueText(c.clueIndex()).size() <= 255);
      db.isPunny(c);
    }
  }
  for (uint32_t i = 0; i < db.entryCount(); ++i) {
    const std::string_view word = db.entryWord(i);
    const size_t p = db.lowerBound(word);
    check(p < db.keyCount() && db.key(p) == word);
  }
  check(db.entryWord(db.entryCount()).empty());
  int64_t sum = 0;
  for (uint32_t c = 0; c < db.clueCount(); ++c) {
    check(db.clueText(c).size() <= 255);
    for (int32_t item : db.clueAnswers(c)) sum += item;
  }
  check(db.clueText(db.clueCount()).empty() && db.clueAnswers(db.clueCount()).empty());
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string clueptrs, cluedata, clueoffsets;
  fuzzing::splitLoaderInput(data, size, clueptrs, cluedata, clueoffsets);

  Session session;
  RecordingSink sink;
  session.sink = &sink;
  session.saveEnabled = false;
  auto index = memorySource(clueptrs);
  const LoadStatus status =
      session.db.load(*index, memorySource(cluedata), fuzzing::sampleThemeGroups());
  // The checks name a cause for every pair they refuse, and a pair they pass holds what its
  // counts say: every entry word and every clue the file announces.
  check(status.ok() == loadFailureLine(status, "wordlode-query").empty());
  if (status.ok() && cluedata.size() >= 4) {
    const auto* d = reinterpret_cast<const unsigned char*>(cluedata.data());
    check(session.db.entryCount() == wire::le32(d));
  }
  if (!clueoffsets.empty() && !cluedata.empty()) {
    const bool taken = session.db.useClueOffsets(
        memorySource(fittedClueOffsets(clueoffsets, session.db, clueptrs, cluedata)));
    // Refused only for an index without a clue section offset that can be one.
    const auto* p = reinterpret_cast<const unsigned char*>(clueptrs.data());
    check(taken == (clueptrs.size() >= 4 && static_cast<int32_t>(wire::le32(p)) >= 0));
  }

  std::vector<Seen> seen;
  walk(session.db, seen);
  const uint64_t reads = session.db.blockReads();
  walk(session.db, seen);
  check(session.db.blockReads() == reads);

  // The same files with their key index, where there is one: the same entries, keys and clues.
  const std::string keyindex = encodeKeyIndex(clueptrs, cluedata);
  if (!keyindex.empty()) {
    ClueDatabase indexed;
    auto again = memorySource(clueptrs);
    const LoadStatus same =
        indexed.load(*again, memorySource(cluedata), {}, memorySource(keyindex));
    check(loadFailureLine(same, "test") == loadFailureLine(status, "test"));
    check(indexed.entryCount() == session.db.entryCount());
    check(indexed.keyCount() == session.db.keyCount());
    for (uint32_t i = 0; i < indexed.entryCount(); ++i) {
      check(indexed.entryWord(i) == session.db.entryWord(i));
    }
    std::vector<Seen> indexedSeen;
    walk(indexed, indexedSeen);
    for (size_t p = 0; p < indexed.keyCount(); ++p) check(indexedSeen[p].size == seen[p].size);
  }
  // Bytes in memory never change.
  check(!session.db.dataChanged());

  static const char* const kQueries[] = {"*", "?R*A", "*:-a", "@#*: pride & -?"};
  UserSettings& s = session.settings;
  for (int round = 0; round < 3; ++round) {
    if (round == 1) {
      s.showThemeConflicts = true;
      s.hideThemeEntries = true;
      s.maxCluesPerWord = 25;
      s.minYear = 2010;
    } else if (round == 2) {
      s = UserSettings{};
      s.punsOnly = true;
      s.publisherSelected[0] = false;
      s.sortOrder[0] = Alphabetic;
      s.sortOrder[2] = Difficulty;
      s.rareFirst = false;
      s.recentFirst = false;
    }
    for (const char* q : kQueries) {
      sink.clear();
      runQuery(session, q);
      check(!sink.runs().empty());
    }
  }
  return 0;
}
