#include "check/freshness.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/utf8.h"
#include "check/clue_text_search.h"
#include "db/publishers.h"
#include "listing/select.h"
#include "query/fold.h"

namespace {

// The settings' filters made to keep every record that counts: every publisher but the
// Thesaurus, theme entries and clues of any kind, the recency filter as the user set it.
UserSettings countingSettings(const UserSettings& settings) {
  UserSettings counting = settings;
  for (int p = 0; p < kSettingsPublishers; ++p)
    counting.publisherSelected[p] = p != kThesaurusIndex;
  counting.hideThemeEntries = false;
  counting.punsOnly = false;
  return counting;
}

// Which records count (see freshness.h).
class CountingFilter {
 public:
  CountingFilter(const UserSettings& settings, const RunFilters& run)
      : settings_(countingSettings(settings)), filter_(settings_, ClueTextFilters{}, run) {}
  CountingFilter(const CountingFilter&) = delete;
  CountingFilter& operator=(const CountingFilter&) = delete;
  // Reads no clue text: the filter has no text test.
  bool counts(ClueDatabase& db, const ClueEntry& record) const {
    return filter_.passes(db, record);
  }

 private:
  UserSettings settings_;
  ClueFilter filter_;  // keeps a reference to settings_
};

std::string_view trimOuterSpaces(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// True when the stored text, read by the text rule and trimmed, is `clue` (UTF-8, trimmed).
bool sameText(std::string_view stored, std::string_view clue) {
  stored = trimOuterSpaces(stored);
  if (stored == clue) return true;
  // Equal bytes aside, only a text the rule reads as Windows-1252 can read as the clue.
  return !isValidUtf8(stored) && utf8FromWindows1252(stored) == clue;
}

int yearOf(const ClueEntry& record) {
  return record.yearCode() >= 0 ? 1900 + record.yearCode() : 0;
}

// One clue while it is checked.
struct Work {
  std::string_view text;            // the clue's text, trimmed
  std::string folded;               // and folded
  std::vector<uint32_t> sameClues;  // clue indices of its text, ascending
  std::vector<ClueEntry> records;   // the entry's
};

void addTo(int64_t& uses, int& year, const ClueEntry& record) {
  uses += record.useCount();
  year = std::max(year, yearOf(record));
}

// Entry, same clue and near clue, from the entry's records.
void checkRecords(ClueDatabase& db, const CountingFilter& filter, Work& work,
                  ClueFreshness& result) {
  std::map<uint32_t, int64_t> near;  // clue index -> uses
  std::string folded;
  uint32_t lastClue = UINT32_MAX;
  bool lastSame = false, lastNear = false;
  bool publishers[kPublisherCount] = {};
  for (const ClueEntry& record : work.records) {
    if (!filter.counts(db, record)) continue;
    addTo(result.entryUses, result.entryYear, record);
    // An entry's records of one text lie together: each text is compared once.
    const uint32_t clue = record.clueIndex();
    if (clue != lastClue) {
      lastClue = clue;
      const auto at = std::lower_bound(work.sameClues.begin(), work.sameClues.end(), clue);
      lastSame = at != work.sameClues.end() && *at == clue;
      lastNear = false;
      if (!lastSame) {
        const std::string_view text = db.clueText(clue);
        // A stored text the search could not find as it is (spaces around it, say): its
        // other entries count too.
        lastSame = sameText(text, work.text);
        if (lastSame) {
          work.sameClues.insert(at, clue);
        } else {
          foldForComparison(text, folded);
          lastNear = folded == work.folded;
        }
      }
    }
    if (lastSame) {
      addTo(result.sameUses, result.sameYear, record);
      const int publisher = record.publisherIndex();
      if (publisher >= 0 && publisher < kPublisherCount) publishers[publisher] = true;
    } else if (lastNear) {
      addTo(result.nearUses, result.nearYear, record);
      near[clue] += record.useCount();
    }
  }
  for (int p = 0; p < kPublisherCount; ++p) {
    if (publishers[p]) result.samePublishers.push_back(p);
  }
  std::vector<std::pair<uint32_t, int64_t>> texts(near.begin(), near.end());
  std::stable_sort(texts.begin(), texts.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  for (size_t i = 0; i < texts.size() && i < kNearTextsShown; ++i) {
    result.nearTexts.push_back(utf8FromEither(db.clueText(texts[i].first)));
  }
}

// The positions of `words` in byte order, the order of their entry blocks.
std::vector<size_t> entryOrder(const std::vector<std::string_view>& words) {
  std::vector<size_t> order(words.size());
  for (size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return words[a] < words[b]; });
  return order;
}

// One other entry clued with one of a clue's texts.
struct OtherUse {
  size_t clue;         // which of the clues checked
  uint32_t clueIndex;  // the text
  size_t word;         // which of the other words
};

// Elsewhere, for every clue at once: the other entries whose counting records hold one of a
// clue's `sameClues`. Their records are read from the entry blocks without keeping the blocks,
// all blocks at once (on several threads where the database allows).
void checkElsewhere(ClueDatabase& db, const CountingFilter& filter,
                    const std::vector<CheckedClue>& clues, const std::vector<Work>& work,
                    std::vector<ClueFreshness>& results) {
  std::vector<OtherUse> wanted;
  std::vector<std::string_view> words;  // each other entry once, in the order first wanted
  std::unordered_map<std::string_view, size_t> slotOf;
  std::unordered_set<uint32_t> texts;  // every clue's sameClues
  for (size_t i = 0; i < clues.size(); ++i) {
    for (const uint32_t clue : work[i].sameClues) {
      texts.insert(clue);
      for (const int32_t item : db.clueAnswers(clue)) {
        // A marked answer has only Thesaurus uses of the text, which do not count.
        if (item & 1) continue;
        const std::string_view word = db.entryWord(static_cast<uint32_t>(item) >> 1);
        if (word.empty() || word == clues[i].entry) continue;
        const auto [at, added] = slotOf.emplace(word, words.size());
        if (added) words.push_back(word);
        wanted.push_back({i, clue, at->second});
      }
    }
  }
  // Read in entry order: the words of one block follow each other, and the block is read once.
  const std::vector<size_t> order = entryOrder(words);
  std::vector<std::string_view> sorted;
  std::vector<size_t> placeOf(words.size());
  for (size_t k = 0; k < order.size(); ++k) {
    sorted.push_back(words[order[k]]);
    placeOf[order[k]] = k;
  }
  words = std::move(sorted);
  for (OtherUse& use : wanted) use.word = placeOf[use.word];
  // The counting uses of each other entry, by text (of those wanted only).
  std::vector<std::unordered_map<uint32_t, int64_t>> usesOf(words.size());
  ReadAhead ahead;
  ahead.heldEntries = &words;
  db.prefetch(ahead);
  ReadOptions held;
  held.lifetime = RecordLifetime::kHeld;
  std::vector<ClueEntry> records;
  for (size_t k = 0; k < words.size(); ++k) {
    records.clear();
    appendStoredClues(db.cluesOfEntry(words[k], held), records);
    for (const ClueEntry& record : records) {
      if (texts.count(record.clueIndex()) && filter.counts(db, record)) {
        usesOf[k][record.clueIndex()] += record.useCount();
      }
    }
  }
  db.releaseHeldEntryBlocks();
  std::vector<std::map<std::string_view, int64_t>> others(clues.size());  // in entry order
  for (const OtherUse& use : wanted) {
    const auto found = usesOf[use.word].find(use.clueIndex);
    if (found != usesOf[use.word].end()) others[use.clue][words[use.word]] += found->second;
  }
  for (size_t i = 0; i < clues.size(); ++i) {
    std::vector<EntryUses> listed;
    for (const auto& [word, uses] : others[i]) listed.push_back({std::string(word), uses});
    std::stable_sort(listed.begin(), listed.end(),
                     [](const EntryUses& a, const EntryUses& b) { return a.uses > b.uses; });
    ClueFreshness& result = results[i];
    result.elsewhereEntries = listed.size();
    if (listed.size() > kElsewhereShown) listed.resize(kElsewhereShown);
    result.elsewhere = std::move(listed);
  }
}

}  // namespace

std::vector<ClueFreshness> checkClues(ClueDatabase& db, const UserSettings& settings,
                                      const RunFilters& run,
                                      const std::vector<CheckedClue>& clues) {
  const CountingFilter filter(settings, run);
  std::vector<Work> work(clues.size());
  std::vector<std::string_view> entries;
  for (size_t i = 0; i < clues.size(); ++i) {
    Work& w = work[i];
    w.text = trimOuterSpaces(clues[i].text);
    foldForComparison(w.text, w.folded);
    w.sameClues = findClueText(db, w.text);
    entries.push_back(clues[i].entry);
  }
  // The entries' records, their blocks read at once (in entry order, each once) and not kept,
  // as a listing of many entries reads them; then the blocks of their texts, all at once.
  const std::vector<size_t> order = entryOrder(entries);
  std::vector<std::string_view> inOrder;
  for (const size_t i : order) inOrder.push_back(entries[i]);
  ReadAhead entryBlocks;
  entryBlocks.heldEntries = &inOrder;
  db.prefetch(entryBlocks);
  ReadOptions held;
  held.lifetime = RecordLifetime::kHeld;
  std::vector<uint32_t> texts;
  for (const size_t i : order) {
    appendStoredClues(db.cluesOfEntry(entries[i], held), work[i].records);
    for (const ClueEntry& record : work[i].records) {
      if (filter.counts(db, record)) texts.push_back(record.clueIndex());
    }
  }
  db.releaseHeldEntryBlocks();
  ReadAhead clueBlocks;
  clueBlocks.clues = &texts;
  db.prefetch(clueBlocks);
  std::vector<ClueFreshness> results(clues.size());
  for (size_t i = 0; i < clues.size(); ++i) checkRecords(db, filter, work[i], results[i]);
  checkElsewhere(db, filter, clues, work, results);
  return results;
}
