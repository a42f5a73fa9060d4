#include "tests/search/plan_tester.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "db/byte_source.h"
#include "db/theme_group_index.h"
#include "db/theme_groups.h"
#include "listing/record_sinks.h"
#include "listing/select.h"
#include "listing/text_sinks.h"
#include "query/query.h"
#include "tests/support/testutil.h"

namespace plantest {

namespace {

std::unique_ptr<ResultSink> sinkFor(Format format, std::ostream& out) {
  switch (format) {
    case Format::kText:
      return std::make_unique<PlainTextSink>(out);
    case Format::kJsonRuns:
      return std::make_unique<JsonRunsSink>(out);
    case Format::kRecords:
      return std::make_unique<RecordsSink>(out);
    case Format::kWords:
      return std::make_unique<WordsSink>(out, false);
    case Format::kWordList:
      return std::make_unique<WordListSink>(out, true, 10);
  }
  return nullptr;
}

bool wordsFormat(const SearchCase& c) {
  return c.format == Format::kWords || c.format == Format::kWordList;
}

// Where they are split over threads, a batch's words and listings are split into pieces of this
// many, so that the small databases of the tests fill several.
constexpr size_t kTestedWordsPerPiece = 2;

// Working on threads and writing on threads require the same plan: a pass selecting the clue
// texts beforehand where the filters read one; for working, words only otherwise.
bool turnOnThreads(const SearchCase& c, ListingPlan& plan, bool writing) {
  if (readsText(c)) {
    plan.selectTextsAhead = true;
  } else if (writing || !wordsFormat(c)) {
    return false;
  } else {
    plan.wordsOnly = true;
  }
  plan.wordsPerPiece = kTestedWordsPerPiece;
  // Batches with several pieces in them.
  plan.batchEntries = std::max<size_t>(plan.batchEntries, 16);
  return true;
}

// Batches and parts of sizes that do not divide the test databases' counts.
constexpr size_t kTestedBatch = 5;
constexpr ListingParts kTestedParts{7, 11};

size_t ceilDiv(uint64_t a, size_t b) {
  return static_cast<size_t>((a + b - 1) / b);
}

}  // namespace

bool readsText(const SearchCase& c) {
  UserSettings settings;
  if (c.change) c.change(settings);
  const Query query = c.given ? parseClueFilters(c.query) : parseQuery(c.query);
  return readsClueText(settings, clueTextFiltersOf(query));
}

bool hasRequiredRun(const SearchCase& c) {
  UserSettings settings;
  if (c.change) c.change(settings);
  const Query query = c.given ? parseClueFilters(c.query) : parseQuery(c.query);
  return !ClueFilter(settings, clueTextFiltersOf(query), c.run).requiredRun().empty();
}

PlanRun runPlan(const SearchCase& c, const TestedPlan& plan) {
  Session session;
  session.saveEnabled = false;
  testutil::loadFromMemory(session.db, *c.files,
                           plan.themeGroupsOnFirstNeed ? ThemeGroupIndex(memorySource(c.longs))
                                                       : ThemeGroupIndex(themeGroupsOf(c.longs)));
  if (plan.clueOffsets) {
    EXPECT_TRUE(session.db.useClueOffsets(memorySource(c.files->clueoffsets)));
  }
  if (c.change) c.change(session.settings);
  session.runFilters = c.run;
  session.givenPattern = c.given;
  if (!plan.planned) session.plan = plan.listing;
  std::ostringstream out;
  const std::unique_ptr<ResultSink> sink = sinkFor(c.format, out);
  session.sink = sink.get();
  runQuery(session, c.query);
  PlanRun run;
  run.output = out.str();
  run.counted = session.listingCounters;
  run.blockReads = session.db.blockReads();
  run.singleClueReads = session.db.singleClueReads();
  run.usesClueOffsets = session.db.usesClueOffsets();
  run.themeGroupsOnFirstNeed = session.db.themeGroups().readsOnFirstNeed();
  run.themeGroupPairsRead = session.db.themeGroups().pairsRead();
  if (session.settings.showThemeConflicts && run.counted.batches > 0) {
    run.themeGroupPairsNeeded = forEachThemePair(c.longs, [](uint32_t, std::string_view) {});
  }
  return run;
}

// The table of switches. The plain run lists one entry per batch, so its batches are the
// matched entries.
const std::vector<PlanSwitch>& planSwitches() {
  static const std::vector<PlanSwitch> switches = {
      {"read ahead",
       [](const SearchCase&, TestedPlan& p) {
         p.listing.readAhead = true;
         return true;
       },
       // Every clue the steps read is read ahead, and no other block than the plain run reads.
       [](const PlanRun& run, const PlanRun& plain) {
         return run.counted.cluesReadAhead == plain.counted.cluesWanted &&
                run.blockReads == plain.blockReads && run.singleClueReads == plain.singleClueReads;
       }},
      {"entry blocks not kept",
       [](const SearchCase&, TestedPlan& p) {
         p.listing.keepEntryBlocks = false;
         return true;
       },
       [](const PlanRun& run, const PlanRun& plain) {
         return run.counted.wordsCopied >= plain.counted.batches && run.counted.wordsHeld == 0;
       }},
      {"entry blocks held",
       [](const SearchCase&, TestedPlan& p) {
         p.listing.keepEntryBlocks = false;
         p.listing.holdEntryBlocks = true;
         return true;
       },
       [](const PlanRun& run, const PlanRun& plain) {
         return run.counted.wordsHeld >= plain.counted.batches && run.counted.wordsCopied == 0;
       }},
      {"entry blocks held, the listed records only",
       [](const SearchCase&, TestedPlan& p) {
         p.listing.keepEntryBlocks = false;
         p.listing.holdEntryBlocks = true;
         p.listing.holdListedRecordsOnly = true;
         return true;
       },
       [](const PlanRun& run, const PlanRun& plain) {
         return run.counted.wordsHeld >= plain.counted.batches && run.counted.wordsCopied == 0 &&
                (run.counted.blocksListedOnly > 0 || plain.counted.batches == 0);
       }},
      {"clue texts selected ahead",
       [](const SearchCase& c, TestedPlan& p) {
         p.listing.selectTextsAhead = true;
         return readsText(c);
       },
       [](const PlanRun& run, const PlanRun&) { return run.counted.textSelections == 1; }},
      {"clue texts searched for a run",
       [](const SearchCase& c, TestedPlan& p) {
         p.listing.selectTextsAhead = true;
         p.listing.searchTextRuns = true;
         return readsText(c) && hasRequiredRun(c);
       },
       [](const PlanRun& run, const PlanRun&) {
         return run.counted.textSelections == 1 && run.counted.textRunSearches == 1;
       }},
      {"words only",
       [](const SearchCase& c, TestedPlan& p) {
         p.listing.wordsOnly = true;
         return wordsFormat(c);
       },
       [](const PlanRun& run, const PlanRun& plain) {
         return run.counted.wordsOnlyWords >= plain.counted.batches;
       }},
      {"words worked on threads",
       [](const SearchCase& c, TestedPlan& p) {
         p.listing.workOnThreads = true;
         return turnOnThreads(c, p.listing, false);
       },
       // Every batch of two pieces or more (the matched entries in batches of 16).
       [](const PlanRun& run, const PlanRun& plain) {
         const uint64_t full = plain.counted.batches / 16;
         const bool tail = plain.counted.batches % 16 >= 2 * kTestedWordsPerPiece;
         return run.counted.threadedBatches >= full + tail;
       }},
      {"listings written on threads",
       [](const SearchCase& c, TestedPlan& p) {
         p.listing.writeOnThreads = true;
         return turnOnThreads(c, p.listing, true);
       },
       [](const PlanRun& run, const PlanRun& plain) {
         const uint64_t full = plain.counted.batches / 16;
         const bool tail = plain.counted.batches % 16 >= 2 * kTestedWordsPerPiece;
         return run.counted.threadedWrites == full + tail;
       }},
      {"batches of several entries",
       [](const SearchCase&, TestedPlan& p) {
         p.listing.batchEntries = kTestedBatch;
         return true;
       },
       [](const PlanRun& run, const PlanRun& plain) {
         return run.counted.batches == ceilDiv(plain.counted.batches, kTestedBatch);
       }},
      {"listing in parts",
       [](const SearchCase&, TestedPlan& p) {
         p.listing.parts = kTestedParts;
         return true;
       },
       [](const PlanRun& run, const PlanRun& plain) {
         const uint64_t matched = plain.counted.batches;
         const uint64_t first = kTestedParts.firstEntries;
         const size_t parts =
             matched <= first ? 1 : 1 + ceilDiv(matched - first, kTestedParts.laterEntries);
         return run.counted.parts == parts;
       }},
      {"answers gathered",
       [](const SearchCase&, TestedPlan& p) {
         p.listing.gatherAnswersFrom = 1;
         return true;
       },
       // Every word whose clues were ordered.
       [](const PlanRun& run, const PlanRun&) {
         return run.counted.wordsGathered == run.counted.wordsOrdered;
       }},
      {"clue offset index",
       [](const SearchCase&, TestedPlan& p) {
         p.clueOffsets = true;
         return true;
       },
       [](const PlanRun& run, const PlanRun&) { return run.usesClueOffsets; }},
      {"theme groups read on first need",
       [](const SearchCase&, TestedPlan& p) {
         p.themeGroupsOnFirstNeed = true;
         return true;
       },
       // All of the file read where the listing needs it, nothing where it does not.
       [](const PlanRun& run, const PlanRun& plain) {
         return run.themeGroupsOnFirstNeed &&
                run.themeGroupPairsRead == plain.themeGroupPairsNeeded;
       }},
  };
  return switches;
}

std::string describe(const ListingCounters& c) {
  std::ostringstream out;
  out << "parts " << c.parts << ", batches " << c.batches << ", clues wanted " << c.cluesWanted
      << ", read ahead " << c.cluesReadAhead << ", words copied " << c.wordsCopied << ", held "
      << c.wordsHeld << " (blocks of listed records only " << c.blocksListedOnly << "), words only "
      << c.wordsOnlyWords << ", text selections " << c.textSelections << " (run searches "
      << c.textRunSearches << "), threaded batches " << c.threadedBatches << ", writes "
      << c.threadedWrites << ", words ordered " << c.wordsOrdered << ", gathered "
      << c.wordsGathered;
  return out.str();
}

namespace {

// The output of `run` against the plain run's, with the first difference shown.
void expectPlainOutput(const std::string& output, const std::string& plain) {
  if (output == plain) return;
  const size_t at = std::mismatch(output.begin(), output.end(), plain.begin(), plain.end()).first -
                    output.begin();
  const size_t from = at > 80 ? at - 80 : 0;
  ADD_FAILURE() << "output differs from the plain plan's at byte " << at << " (of " << output.size()
                << " against " << plain.size() << "):\n"
                << output.substr(from, 160) << "\nplain:\n"
                << plain.substr(from, 160);
}

}  // namespace

PlanRun checkEveryPlan(const SearchCase& c) {
  SCOPED_TRACE("case \"" + c.name + "\", query \"" + c.query + "\"");
  const PlanRun plain = runPlan(c, {});
  {
    const ListingCounters& p = plain.counted;
    EXPECT_EQ(p.parts, 1u);
    EXPECT_EQ(p.cluesReadAhead + p.wordsCopied + p.wordsHeld + p.blocksListedOnly +
                  p.textSelections + p.textRunSearches + p.wordsOnlyWords + p.threadedBatches +
                  p.threadedWrites + p.wordsGathered,
              0u)
        << "the plain plan took a fast path: " << describe(p);
    EXPECT_FALSE(plain.themeGroupsOnFirstNeed);
  }
  const auto check = [&](const std::string& name, const TestedPlan& plan) {
    SCOPED_TRACE("plan: " + name);
    PlanRun run = runPlan(c, plan);
    expectPlainOutput(run.output, plain.output);
    return run;
  };
  TestedPlan every;
  std::vector<const PlanSwitch*> taken;
  for (const PlanSwitch& s : planSwitches()) {
    TestedPlan alone;
    if (!s.turnOn(c, alone)) continue;
    s.turnOn(c, every);
    taken.push_back(&s);
    const PlanRun run = check(std::string(s.name) + " alone", alone);
    EXPECT_TRUE(s.ran(run, plain)) << "\"" << s.name << "\" did not run: " << describe(run.counted)
                                   << "; plain: " << describe(plain.counted);
  }
  check("every switch", every);
  // The combinations of all switches but one test how the paths meet, not threads, which each
  // path alone and all together already run: they are left to the builds without
  // ThreadSanitizer, where they cost a fraction of the time.
  for (const PlanSwitch* left : taken) {
    if (testutil::kThreadSanitizer) break;
    TestedPlan others;
    for (const PlanSwitch* s : taken) {
      if (s != left) s->turnOn(c, others);
    }
    check(std::string("every switch but ") + left->name, others);
  }
  TestedPlan planned;
  planned.planned = true;
  check("planned", planned);
  return plain;
}

}  // namespace plantest
