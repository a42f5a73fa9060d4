// The plan tester: runs one search under every way of listing it, each forced explicitly, against
// the plain way (ListingPlan{}: every switch off, one entry at a time, one thread). Every plan
// must write what the plain plan writes, byte for byte, and the counters must show that the path
// a switch turns on ran, so that no fast path can quietly stop being taken.
//
// A new fast path adds a row to planSwitches(): how to force it on (with what it requires), and
// the counter that shows it ran. A new way of opening or reading the database (a block cache, a
// lazy start-up) adds a field to TestedPlan, applied in runPlan, and a row likewise.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/database_writer.h"
#include "listing/listing_plan.h"
#include "listing/run_filters.h"
#include "search/search.h"
#include "settings/user_settings.h"

namespace plantest {

// The command line's output formats, each written into a string by the sink the command line
// uses for it.
enum class Format { kText, kJsonRuns, kRecords, kWords, kWordList };

// One search: a database, the settings, the query text (with a given word pattern, its clue
// filters only) and the format it is written in.
struct SearchCase {
  std::string name;
  std::shared_ptr<const EncodedDatabase> files;
  std::string longs;                        // the theme-group file's text
  void (*change)(UserSettings&) = nullptr;  // the settings, from the defaults
  RunFilters run;
  std::optional<GivenWordPattern> given;
  std::string query;
  Format format = Format::kText;
};

// A plan as the tester runs it: the listing's plan and how the database is opened.
struct TestedPlan {
  ListingPlan listing;       // the plain plan by default
  bool planned = false;      // true: the plan planListing decides, in place of `listing`
  bool clueOffsets = false;  // the clue offset index taken after the load
  // The theme groups read from `longs` when a listing first asks, rather than handed to the
  // load as the tables readThemeGroups makes.
  bool themeGroupsOnFirstNeed = false;
};

// What one run wrote and did.
struct PlanRun {
  std::string output;
  ListingCounters counted;  // the session's
  uint64_t blockReads = 0;  // the database's counters after the run
  uint64_t singleClueReads = 0;
  bool usesClueOffsets = false;         // the clue offset index still in use after the run
  bool themeGroupsOnFirstNeed = false;  // the database's theme groups after the run
  uint64_t themeGroupPairsRead = 0;
  // What a run reading the groups on first need must read of them: every pair of the file
  // where it lists theme conflicts of a matched entry, else none.
  uint64_t themeGroupPairsNeeded = 0;
};

// Runs `c` under `plan`, on its database loaded afresh into a session of its own.
PlanRun runPlan(const SearchCase& c, const TestedPlan& plan);

// True when `c`'s listings read a clue text to filter their records (the puns option, a
// clue-text pattern), which decides what several switches require.
bool readsText(const SearchCase& c);
// True when the clue texts that `c`'s filters pass all hold a run (ClueFilter::requiredRun),
// which a pass searching for it can use.
bool hasRequiredRun(const SearchCase& c);

// One switch of a plan, as the tester forces it.
struct PlanSwitch {
  const char* name;
  // Turns the switch on in `plan`, with whatever ListingPlan says it requires; false, the switch
  // then left out for `c`, where `c` cannot meet that.
  bool (*turnOn)(const SearchCase& c, TestedPlan& plan);
  // True when the counters of `run`, made with the switch alone, show that its path ran;
  // `plain` is the run under the plain plan (whose batches are its matched entries).
  bool (*ran)(const PlanRun& run, const PlanRun& plain);
};

// Every switch the tester forces, in the order they are turned on together.
const std::vector<PlanSwitch>& planSwitches();

// Runs `c` under the plain plan, then under each switch alone, all of them together, all but
// each one, and the plan planListing decides. Checks (as test failures naming the case and the
// plan) that every run writes the plain run's output, that the plain run took no fast path, and
// that each switch alone shows in the counters. Returns the plain run.
PlanRun checkEveryPlan(const SearchCase& c);

// The counters of a run, for failure messages.
std::string describe(const ListingCounters& counted);

}  // namespace plantest
