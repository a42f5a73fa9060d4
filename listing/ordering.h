// The order of one word's working list: the six-key priority list of the settings, refined by
// the direction options and the target day, and the cut to the clue limit.
#pragma once

#include <cstdint>
#include <vector>

#include "db/clue_database.h"
#include "listing/kept_clue.h"
#include "listing/same_length.h"
#include "settings/user_settings.h"

// How many answers in the answer list of clue `clueIndex` have as many bytes as the word of
// entry `entryIndex`; answers with the thesaurus mark count only while the Thesaurus is selected.
// Reads the clue's block when it has not been read.
unsigned trickiness(ClueDatabase& db, const UserSettings& settings, uint32_t clueIndex,
                    uint32_t entryIndex);

// True when `a` goes before `b`. A strict weak ordering over the clues of one entry word for any
// settings; it computes trickiness afresh, so sorting with it is slow on long lists.
bool compareClues(ClueDatabase& db, const UserSettings& settings, const KeptClue& a,
                  const KeptClue& b);

// How orderClues looks up the lengths of the answers it compares (the Trickiness key).
enum class AnswerLookup : uint8_t {
  // Clue after clue, each answer as the clue's turn comes.
  kByClue,
  // Those of all the clues it reads gathered at once (gatherSameLength): for many clues, the
  // same counts at less cost.
  kGathered,
  // Those of every clue of the list gathered at once, and kept, in the list's new order, for
  // the trickiness column (whose word must have the entry's length).
  kGatheredForColumn,
};

// Sorts one word's working list into the order of compareClues (the same result, whatever the
// lookup), computing each clue's trickiness at most once. All clues must belong to one entry
// word. With kGatheredForColumn, `gathered` (required) then holds for each clue of the sorted
// list its answers of the entry's length, even for a list of one clue; otherwise it is
// scratch, and may be null.
void orderClues(ClueDatabase& db, const UserSettings& settings, std::vector<KeptClue>& clues,
                AnswerLookup lookup = AnswerLookup::kByClue, SameLengthAnswers* gathered = nullptr);

// The clue indices whose answer lists orderClues reads for `clues` with `lookup`, so that their
// blocks can be read beforehand all at once. This mirrors orderClues: a change to what it reads
// must change this with it (the read-ahead tests compare the blocks read with and without the
// prediction).
std::vector<uint32_t> answersRead(const UserSettings& settings, const std::vector<KeptClue>& clues,
                                  AnswerLookup lookup = AnswerLookup::kByClue);

// How many clues of a list of `size` are written: all when `maxCluesPerWord` is negative, else
// at most `maxCluesPerWord`.
size_t clueLimit(const UserSettings& settings, size_t size);
