// The listing of many entries with clue-text filters, every text tested once beforehand, the
// entry blocks read without being kept and the clues read through the offset index, against the
// plain listing of each entry: the same runs, words listed and bytes, on random databases and
// queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/listing/listing_helpers.h"
#include "tests/support/random_database.h"

namespace {

using testutil::kRandomTextLetters;
using testutil::randomDatabase;

// What a sink is given, as text: each run with its style and each line break; with `takesWords`
// also each word listed with its cut clues, as the records and words formats take them; with
// `textOnly` just the bytes, as the plain text format writes them (and then may get them joined).
class LoggingSink : public ResultSink {
 public:
  enum Kind { kRuns, kRunsAndWords, kText };
  explicit LoggingSink(Kind kind) : kind_(kind) {}
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override {
    if (kind_ == kText) {
      log_.append(text);
    } else {
      log_ += std::string(colour) + (italic ? "/i:" : ":") + std::string(text) + "|";
    }
  }
  void lineBreak() override { log_ += kind_ == kText ? "\n" : "\n|"; }
  void wordListed(ListingContext&, std::string_view word, const std::vector<KeptClue>& working,
                  const std::vector<KeptClue>& cut) override {
    if (!takesWords()) return;
    log_ += "<" + std::string(word) + " of " + std::to_string(working.size()) + ":";
    for (const KeptClue& clue : cut) {
      log_ += " " + std::to_string(clue.clueIndex()) + "/" + std::to_string(clue.useCount());
    }
    log_ += ">";
  }
  bool takesWords() const override { return kind_ == kRunsAndWords; }
  bool textOnly() const override { return kind_ == kText; }
  void clear() override { log_.clear(); }
  void finish() override {}
  const std::string& log() const { return log_; }

 private:
  Kind kind_;
  std::string log_;
};

// A random query: one to three patterns of letters and wildcards, some of them excluded.
ClueTextFilters randomFilters(std::mt19937& random) {
  ClueTextFilters filters;
  for (unsigned n = 1 + random() % 3; n > 0; --n) {
    std::string pattern = "*";
    for (unsigned k = 1 + random() % 3; k > 0; --k) {
      const unsigned pick = random() % 10;
      pattern += pick < 8 ? std::string(1, kRandomTextLetters[pick]) : pick == 8 ? "*" : "[ae]";
    }
    filters.patterns.push_back(pattern + "*");
    filters.required.push_back(random() % 3 != 0);
  }
  return filters;
}

struct Variant {
  const char* name;
  void (*change)(UserSettings&);
};

TEST(SelectedTexts, ListAsThePlainListingOfEachEntry) {
  const Variant variants[] = {
      {"defaults", [](UserSettings&) {}},
      {"puns only", [](UserSettings& s) { s.punsOnly = true; }},
      {"theme conflicts", [](UserSettings& s) { s.showThemeConflicts = true; }},
      {"recent, theme entries hidden",
       [](UserSettings& s) {
         s.minYear = 2010;
         s.hideThemeEntries = true;
       }},
      {"some publishers off, three clues",
       [](UserSettings& s) {
         for (int p = 1; p < 18; p += 3) s.publisherSelected[p] = false;
         s.maxCluesPerWord = 3;
       }},
  };
  const ThemeGroups groups = testutil::randomDatabaseGroups();
  std::mt19937 random(21);
  size_t keptInAll = 0;
  for (uint32_t seed : {1u, 2u}) {
    const EncodedDatabase files = randomDatabase(seed);
    for (const Variant& v : variants) {
      for (int q = 0; q < 4; ++q) {
        const ClueTextFilters filters = randomFilters(random);
        SCOPED_TRACE(std::string(v.name) + " " + std::to_string(seed) + " " +
                     filters.patterns.front());
        UserSettings settings;
        v.change(settings);
        ClueDatabase plainDb, fastDb;
        testutil::loadFromMemory(plainDb, files, groups);
        testutil::loadFromMemory(fastDb, files, groups);
        ASSERT_TRUE(fastDb.useClueOffsets(memorySource(files.clueoffsets)));

        std::vector<std::string> words;
        for (size_t k = 0; k < plainDb.keyCount(); ++k) words.emplace_back(plainDb.key(k));
        words.push_back("NOTANENTRY");
        // Each sink kind in turn, so that each meets every variant.
        const auto kind = static_cast<LoggingSink::Kind>(q % 3);
        LoggingSink plain(kind), fast(kind);
        ListingContext plainContext{plainDb, settings, plain};
        ListingContext fastContext{fastDb, settings, fast};
        ListingPlan& plan = fastContext.plan;
        plan.readAhead = true;
        plan.keepEntryBlocks = false;
        // The first seed's records copied, the second's from held entry blocks.
        plan.holdEntryBlocks = seed != 1;
        plan.workOnThreads = plan.writeOnThreads = true;
        plan.wordsPerPiece = 256;
        selectClueTextsAhead(fastContext, filters);
        size_t kept = 0;
        std::vector<EntryListing> listings;  // each batch made in the one before
        // Small batches, and two of half the words each, worked and written on several threads
        // (the second in the listings and buffers the first left).
        const size_t batchSize = seed == 1 ? 50 : words.size() / 2 + 1;
        bool plainLast = false, fastLast = false;
        for (size_t at = 0; at < words.size(); at += batchSize) {
          std::vector<std::string_view> batch;
          for (size_t k = at; k < std::min(words.size(), at + batchSize); ++k) {
            batch.push_back(words[k]);
          }
          bool plainAny = false;
          for (std::string_view word : batch) {
            if (plainLast) plain.lineBreak();
            plainLast = listEntryClues(plainContext, word, filters);
            plainAny = plainAny || plainLast;
            kept += plainLast;
          }
          prepareListings(fastContext, batch, filters, listings);
          ASSERT_EQ(listings.size(), batch.size());
          ASSERT_EQ(writeListings(fastContext, listings, fastLast), plainAny);
          ASSERT_EQ(fastLast, plainLast);
        }
        const std::string &fastRuns = fast.log(), &plainRuns = plain.log();
        const size_t differ =
            std::mismatch(fastRuns.begin(), fastRuns.end(), plainRuns.begin(), plainRuns.end())
                .first -
            fastRuns.begin();
        ASSERT_EQ(fastRuns.size(), plainRuns.size());
        ASSERT_EQ(differ, fastRuns.size())
            << "first difference: " << fastRuns.substr(differ > 80 ? differ - 80 : 0, 160)
            << "\nplain: " << plainRuns.substr(differ > 80 ? differ - 80 : 0, 160);
        keptInAll += kept;
      }
    }
  }
  // The queries keep some clues and drop others.
  EXPECT_GT(keptInAll, 0u);
}

}  // namespace
