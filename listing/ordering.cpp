#include "listing/ordering.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "db/publishers.h"
#include "listing/answer_pieces.h"

namespace {

unsigned countSameLength(const AnswerList& answers, const ClueDatabase& db, size_t length,
                         bool thesaurusSelected) {
  unsigned count = 0;
  forEachAnswerPiece(db, answers, thesaurusSelected,
                     [&](const uint32_t*, const uint8_t* lengths, size_t n) {
                       for (size_t i = 0; i < n; ++i) count += lengths[i] == length;
                     });
  return count;
}

// The distance of the average difficulty from the target day, in single precision.
float difficultyDistance(const KeptClue& clue, int32_t targetDay) {
  const float average =
      static_cast<float>(clue.difficultySum()) / static_cast<float>(clue.useCount());
  return std::fabs(average - static_cast<float>(targetDay));
}

// What one comparison needs of a clue, computed once per clue. `tricky` is only meaningful when
// `hasData` is set and the Trickiness key is in use.
struct ClueKeys {
  bool hasData;
  float distance;
  unsigned tricky;
};

// Three-way result of one key: negative when a goes first, positive when b does, 0 when equal.
template <typename T>
int preferLower(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// The shared key walk of compareClues and orderClues, so that both give the same order.
// `trickyOf` gives the trickiness of a clue; it is only called for clues with difficulty data.
//
// Choices where the stored rules leave room:
// - A clue with useCount 0 has no average; it counts as a clue without difficulty data for both
//   the Difficulty and the Trickiness keys (and shows a blank difficulty column).
// - Difficulty, mixed case: the clue with data goes first. For non-negative sums this is "the
//   greater sum goes first"; a sum wrapped negative by merging is still data, since ranking it
//   after clues without data while comparing it by distance with clues with data would break
//   transitivity.
// - Trickiness compares counts only when both clues have data and is equal when neither has;
//   in the mixed case the clue with data goes first. Skipping the key in the mixed case would
//   make its "equal" intransitive (data 5 ~ none ~ data 3, yet 5 before 3).
// - trickyFirst is stored and shown only; the higher count always goes first.
// - After the six keys the lower clueIndex goes first. With Alphabetic in sortOrder this is never
//   reached (the merge leaves each clueIndex once); without it (a damaged settings file) it
//   keeps the order deterministic.
template <typename TrickyOf>
bool walkKeys(const UserSettings& settings, const KeptClue& a, const ClueKeys& ka,
              const KeptClue& b, const ClueKeys& kb, TrickyOf trickyOf) {
  for (int32_t key : settings.sortOrder) {
    int order = 0;
    switch (key) {
      case Difficulty:
        if (ka.hasData != kb.hasData) {
          order = ka.hasData ? -1 : 1;
        } else if (ka.hasData) {
          order = preferLower(ka.distance, kb.distance);
        }
        break;
      case Frequency:
        order = settings.rareFirst ? preferLower(a.useCount(), b.useCount())
                                   : preferLower(b.useCount(), a.useCount());
        break;
      case Alphabetic:
        order = preferLower(a.clueIndex(), b.clueIndex());
        break;
      case Recency:
        order = settings.recentFirst ? preferLower(b.yearCode(), a.yearCode())
                                     : preferLower(a.yearCode(), b.yearCode());
        break;
      case PublisherName:
        order = preferLower(a.publisherIndex(), b.publisherIndex());
        break;
      case Trickiness:
        if (ka.hasData != kb.hasData) {
          order = ka.hasData ? -1 : 1;
        } else if (ka.hasData) {
          order = preferLower(trickyOf(b, kb), trickyOf(a, ka));
        }
        break;
      default:
        break;
    }
    if (order != 0) return order < 0;
  }
  return a.clueIndex() < b.clueIndex();
}

ClueKeys keysOf(const UserSettings& settings, const KeptClue& clue) {
  const bool data = hasDifficulty(clue);
  return ClueKeys{data, data ? difficultyDistance(clue, settings.targetDay) : 0.0f, 0};
}

bool usesKey(const UserSettings& settings, int32_t wanted) {
  return std::find(std::begin(settings.sortOrder), std::end(settings.sortOrder), wanted) !=
         std::end(settings.sortOrder);
}

}  // namespace

unsigned trickiness(ClueDatabase& db, const UserSettings& settings, uint32_t clueIndex,
                    uint32_t entryIndex) {
  return countSameLength(db.clueAnswers(clueIndex), db, db.entryLength(entryIndex),
                         settings.publisherSelected[kThesaurusIndex]);
}

bool compareClues(ClueDatabase& db, const UserSettings& settings, const KeptClue& a,
                  const KeptClue& b) {
  const uint32_t entry = a.entryIndex();
  return walkKeys(settings, a, keysOf(settings, a), b, keysOf(settings, b),
                  [&](const KeptClue& clue, const ClueKeys&) {
                    return trickiness(db, settings, clue.clueIndex(), entry);
                  });
}

namespace {

// The order of `clues` (at least two) by the keys: a permutation of their places, the place of
// the first clue first. trickyOf(i) gives the trickiness of clue i; it is called once for each
// clue with difficulty data, in the list's order, and only when the Trickiness key is in use.
template <typename TrickyOf>
std::vector<uint32_t> keyOrder(const UserSettings& settings, const std::vector<KeptClue>& clues,
                               TrickyOf trickyOf) {
  std::vector<ClueKeys> keys;
  keys.reserve(clues.size());
  const bool needTricky = usesKey(settings, Trickiness);
  for (size_t i = 0; i < clues.size(); ++i) {
    ClueKeys k = keysOf(settings, clues[i]);
    if (needTricky && k.hasData) k.tricky = trickyOf(i);
    keys.push_back(k);
  }
  std::vector<uint32_t> order(clues.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&](uint32_t i, uint32_t j) {
    return walkKeys(settings, clues[i], keys[i], clues[j], keys[j],
                    [](const KeptClue&, const ClueKeys& k) { return k.tricky; });
  });
  return order;
}

void putInOrder(std::vector<KeptClue>& clues, const std::vector<uint32_t>& order) {
  std::vector<KeptClue> sorted;
  sorted.reserve(clues.size());
  for (uint32_t i : order) sorted.push_back(clues[i]);
  clues.swap(sorted);
}

}  // namespace

void orderClues(ClueDatabase& db, const UserSettings& settings, std::vector<KeptClue>& clues,
                AnswerLookup lookup, SameLengthAnswers* gathered) {
  const bool forColumn = lookup == AnswerLookup::kGatheredForColumn;
  if (clues.size() < (forColumn ? 1 : 2)) {
    if (gathered) gathered->clear();
    return;
  }
  // Every clue of the list was filed under the same entry word, so one length serves them all.
  const size_t length = db.entryLength(clues.front().entryIndex());
  const bool thesaurus = settings.publisherSelected[kThesaurusIndex];
  if (lookup == AnswerLookup::kByClue) {
    if (gathered) gathered->clear();
    putInOrder(clues, keyOrder(settings, clues, [&](size_t i) {
                 return countSameLength(db.clueAnswers(clues[i].clueIndex()), db, length,
                                        thesaurus);
               }));
    return;
  }
  SameLengthAnswers scratch;
  SameLengthAnswers& answers = gathered ? *gathered : scratch;
  const std::vector<uint32_t> read = answersRead(settings, clues, lookup);
  gatherSameLength(db, read.data(), read.size(), length, thesaurus, answers);
  if (clues.size() < 2) return;
  if (forColumn) {
    const std::vector<uint32_t> order = keyOrder(
        settings, clues, [&](size_t i) { return static_cast<unsigned>(answers.countOf(i)); });
    putInOrder(clues, order);
    answers.reorder(order);
    return;
  }
  // The clues read, in the list's order, are those asked for.
  size_t next = 0;
  putInOrder(clues, keyOrder(settings, clues, [&](size_t) {
               return static_cast<unsigned>(answers.countOf(next++));
             }));
}

// Follows orderClues: answers are read for the clues with difficulty data, only when the
// Trickiness key is in use and there is something to sort; gathered for the column, for every
// clue.
std::vector<uint32_t> answersRead(const UserSettings& settings, const std::vector<KeptClue>& clues,
                                  AnswerLookup lookup) {
  std::vector<uint32_t> read;
  if (lookup == AnswerLookup::kGatheredForColumn) {
    read.reserve(clues.size());
    for (const KeptClue& clue : clues) read.push_back(clue.clueIndex());
    return read;
  }
  if (clues.size() < 2 || !usesKey(settings, Trickiness)) return read;
  for (const KeptClue& clue : clues) {
    if (keysOf(settings, clue).hasData) read.push_back(clue.clueIndex());
  }
  return read;
}

size_t clueLimit(const UserSettings& settings, size_t size) {
  if (settings.maxCluesPerWord < 0) return size;
  return std::min(size, static_cast<size_t>(settings.maxCluesPerWord));
}
