#include "listing/select.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

#include "db/publishers.h"
#include "query/fold.h"

ClueTextFilters clueTextFiltersOf(const Query& query) {
  return {query.clueFilters, query.filterRequired};
}

ClueFilter::ClueFilter(const UserSettings& settings, const ClueTextFilters& filters,
                       const RunFilters& run)
    : settings_(settings), fold_(run.foldAccents) {
  // Year codes are the year minus 1900; no record has a year code above 127, nor a known one
  // below 0, so any year of the bounds' range compares right as a code.
  bounded_ = run.sinceYear || run.untilYear;
  yearCodeSince_ = run.sinceYear ? std::max(*run.sinceYear - 1900, 0) : 0;
  yearCodeUntil_ = run.untilYear ? *run.untilYear - 1900 : INT_MAX;
  patterns_.reserve(filters.patterns.size());
  for (size_t i = 0; i < filters.patterns.size(); ++i) {
    patterns_.emplace_back(fold_ ? foldPattern(filters.patterns[i]) : filters.patterns[i]);
    required_.push_back(i < filters.required.size() ? bool(filters.required[i]) : true);
  }
}

int recencyThreshold(int32_t minYear) {
  switch (minYear) {
    case 2005:
      return 105;
    case 2010:
      return 110;
    case 2015:
      return 115;
    default:
      return 100;
  }
}

bool ClueFilter::passesWithoutText(const ClueEntry& clue) const {
  const int publisher = clue.publisherIndex();
  // Valid records name rows 0..17; anything else would index past the selection flags.
  if (publisher < 0 || publisher >= kPublisherCount) return false;
  if (!settings_.publisherSelected[publisher]) return false;
  return !(settings_.hideThemeEntries && clue.isThemeEntry());
}

bool ClueFilter::recentEnough(const ClueEntry& clue) const {
  if (clue.publisherIndex() == kThesaurusIndex) return true;
  if (settings_.minYear != 1 && clue.yearCode() < recencyThreshold(settings_.minYear)) {
    return false;
  }
  // An unknown year (a negative code) is below every bound.
  return !bounded_ || (clue.yearCode() >= yearCodeSince_ && clue.yearCode() <= yearCodeUntil_);
}

bool ClueFilter::patternsPass(std::string_view text) const {
  if (fold_) {
    // One buffer per thread: the texts of a whole database may be tested on several at once.
    thread_local std::string folded;
    foldForComparison(text, folded);
    text = folded;
  }
  for (size_t i = 0; i < patterns_.size(); ++i) {
    if (patterns_[i].matches(text) != required_[i]) return false;
  }
  return true;
}

bytescan::EitherRun ClueFilter::requiredRun() const {
  bytescan::EitherRun longest;
  if (fold_) return longest;
  for (size_t i = 0; i < patterns_.size(); ++i) {
    if (!required_[i]) continue;
    bytescan::EitherRun run = patterns_[i].longestRun();
    if (run.size() > longest.size()) longest = std::move(run);
  }
  return longest;
}

// Follows passes() test by test: a text is read where passes() would read it.
std::vector<uint32_t> ClueFilter::textsRead(const std::vector<ClueEntry>& clues) const {
  std::vector<uint32_t> read;
  if (!readsText() || hasSelection()) return read;
  for (const ClueEntry& clue : clues) {
    if (!passesWithoutText(clue)) continue;
    if (settings_.punsOnly || recentEnough(clue)) read.push_back(clue.clueIndex());
  }
  return read;
}

bool ClueFilter::textPasses(std::string_view text) const {
  if (settings_.punsOnly && (text.empty() || text.back() != '?')) return false;
  return patternsPass(text);
}

void ClueFilter::useSelection(ClueTextSelection selection) {
  selection_ = std::move(selection);
  selectionPunsOnly_ = settings_.punsOnly;
}

bool ClueFilter::passes(ClueDatabase& db, const ClueEntry& clue) const {
  if (!passesWithoutText(clue)) return false;
  // The tests are independent of each other, so testing the text last changes no outcome.
  if (hasSelection()) return recentEnough(clue) && selection_->passes(clue.clueIndex());
  if (settings_.punsOnly && !db.isPunny(clue)) return false;
  if (!recentEnough(clue)) return false;
  if (patterns_.empty()) return true;
  return patternsPass(db.clueText(clue.clueIndex()));
}

void mergeClue(KeptClue& kept, const ClueEntry& clue) {
  if (kept.publisherIndex() > 15) {
    kept = clue;
    return;
  }
  kept.setUseCount(kept.useCount() + clue.useCount());
  kept.setDifficultySum(kept.difficultySum() + clue.difficultySum());
  kept.setYearCode(std::max(kept.yearCode(), clue.yearCode()));
  if (kept.publisherIndex() != clue.publisherIndex()) kept.setPublisherIndex(-1);
}

std::vector<KeptClue> selectClues(ClueDatabase& db, const std::vector<ClueEntry>& clues,
                                  const ClueFilter& filter) {
  std::vector<KeptClue> working;
  selectCluesInto(db, clues, filter, working);
  return working;
}

void selectCluesInto(ClueDatabase& db, const std::vector<ClueEntry>& clues,
                     const ClueFilter& filter, std::vector<KeptClue>& working) {
  working.clear();
  // A short list is searched for the clue index directly: most words keep only a few clues, and
  // a map would cost an allocation for each. A very common entry has thousands of distinct clue
  // texts, where a scan would make the merge quadratic; past kScanned the positions are mapped.
  constexpr size_t kScanned = 16;
  std::unordered_map<uint32_t, size_t> positionOfClue;
  for (const ClueEntry& clue : clues) {
    if (!filter.passes(db, clue)) continue;
    const uint32_t index = clue.clueIndex();
    if (working.size() < kScanned) {
      const auto same = std::find_if(working.begin(), working.end(),
                                     [index](const KeptClue& k) { return k.clueIndex() == index; });
      if (same == working.end()) {
        working.push_back(clue);
        if (working.size() == kScanned) {
          for (size_t at = 0; at < working.size(); ++at) {
            positionOfClue.emplace(working[at].clueIndex(), at);
          }
        }
      } else {
        mergeClue(*same, clue);
      }
      continue;
    }
    auto [at, isNew] = positionOfClue.try_emplace(index, working.size());
    if (isNew) {
      working.push_back(clue);
    } else {
      mergeClue(working[at->second], clue);
    }
  }
}
