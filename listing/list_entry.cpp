#include "listing/list_entry.h"

#include <algorithm>
#include <deque>

#include "listing/format.h"
#include "listing/ordering.h"
#include "listing/select.h"

struct ListingContext::CompiledFilters {
  ClueTextFilters texts;
  ClueFilter filter;
};

namespace {

// The filter for these patterns, compiled again only when they differ from the last call's.
ClueFilter& filterFor(ListingContext& context, const ClueTextFilters& filters) {
  auto& cached = context.compiledFilters;
  if (!cached || cached->texts != filters) {
    cached = std::make_shared<ListingContext::CompiledFilters>(
        ListingContext::CompiledFilters{filters, ClueFilter(context.settings, filters)});
  }
  return cached->filter;
}

}  // namespace

void selectClueTextsAhead(ListingContext& context, const ClueTextFilters& filters) {
  ClueFilter& filter = filterFor(context, filters);
  if (!filter.readsText() || filter.hasSelection()) return;
  filter.useSelection(context.db.selectClueTexts(
      [&filter](std::string_view text) { return filter.textPasses(text); }));
}

std::vector<std::string> themeConflictWords(const ClueDatabase& db, std::string_view word) {
  std::vector<std::string> words{std::string(word)};
  const ThemeGroups& groups = db.themeGroups();
  const auto found = groups.groupsOfWord.find(words.front());
  if (found == groups.groupsOfWord.end()) return words;
  for (uint32_t group : found->second) {
    if (group >= groups.wordsOfGroup.size()) continue;
    for (const std::string& member : groups.wordsOfGroup[group]) {
      if (member != word) words.push_back(member);
    }
  }
  // std::string compares its chars as unsigned bytes, so this is the byte order.
  std::sort(words.begin() + 1, words.end());
  words.erase(std::unique(words.begin() + 1, words.end()), words.end());
  return words;
}

std::vector<EntryListing> prepareListings(ListingContext& context,
                                          const std::vector<std::string_view>& entries,
                                          const ClueTextFilters& filters) {
  const UserSettings& settings = context.settings;
  ClueDatabase& db = context.db;
  const ClueFilter& filter = filterFor(context, filters);
  std::vector<EntryListing> listings(entries.size());
  std::vector<const std::vector<ClueEntry>*> records;  // by word, through all listings
  std::deque<std::vector<ClueEntry>> copies;           // the records not kept by the database
  std::vector<uint32_t> wanted;
  // Each round reads beforehand, all at once, the clue blocks its step will read for every
  // word: the blocks the step itself would read one after the other, and no others.
  const auto readAhead = [&] {
    if (context.readAhead) db.ensureClueBlocks(wanted);
    wanted.clear();
  };
  const auto eachWord = [&](auto step) {
    size_t k = 0;
    for (EntryListing& listing : listings) {
      for (EntryListing::Word& w : listing.words) step(listing, w, *records[k++]);
    }
  };

  // The records of every listed word, and the texts the filters read.
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::vector<std::string> words = settings.showThemeConflicts
                                               ? themeConflictWords(db, entries[i])
                                               : std::vector<std::string>{std::string(entries[i])};
    for (const std::string& listed : words) {
      if (context.keepEntryBlocks) {
        records.push_back(&db.cluesOfEntry(listed));
      } else {
        db.copyCluesOfEntry(listed, copies.emplace_back());
        records.push_back(&copies.back());
      }
      const std::vector<uint32_t> read = filter.textsRead(*records.back());
      wanted.insert(wanted.end(), read.begin(), read.end());
      listings[i].words.push_back({listed, {}, {}});
    }
  }
  readAhead();
  // The working lists, and the answers their ordering reads.
  eachWord([&](EntryListing& listing, EntryListing::Word& w, const std::vector<ClueEntry>& clues) {
    w.working = selectClues(db, clues, filter);
    listing.anyKept = listing.anyKept || !w.working.empty();
    const std::vector<uint32_t> read = answersRead(settings, w.working);
    wanted.insert(wanted.end(), read.begin(), read.end());
  });
  readAhead();
  // The ordered, cut lists, and the clues the writing reads.
  eachWord([&](EntryListing&, EntryListing::Word& w, const std::vector<ClueEntry>&) {
    if (w.working.empty()) return;
    w.cut = w.working;
    orderClues(db, settings, w.cut);
    w.cut.resize(clueLimit(settings, w.cut.size()));
    const std::vector<uint32_t> read = cluesWritten(settings, w.cut);
    wanted.insert(wanted.end(), read.begin(), read.end());
  });
  readAhead();
  return listings;
}

bool writeListing(ListingContext& context, const EntryListing& listing) {
  bool headingOpen = false;
  for (const EntryListing::Word& w : listing.words) {
    if (w.cut.empty()) continue;
    // Without columns a word is only its heading and ends without a line break; the headings of
    // a matched entry and its theme-conflict words go on lines of their own rather than running
    // together. The last one stays open for the search driver's separator.
    if (headingOpen) context.sink.lineBreak();
    writeWord(context, w.word, w.working, w.cut);
    headingOpen = !anyColumnShown(context.settings);
  }
  return listing.anyKept;
}

bool listEntryClues(ListingContext& context, std::string_view word,
                    const ClueTextFilters& filters) {
  return writeListing(context, prepareListings(context, {word}, filters)[0]);
}
