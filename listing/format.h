// Writing one listed word: the heading with the optional total usage, then one line per clue
// with the columns the settings switch on, each column a run in its own colour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/publishers.h"
#include "listing/answer_pieces.h"
#include "listing/kept_clue.h"
#include "listing/listing_context.h"
#include "listing/same_length.h"

// The summed useCount of the clues of `working` that count towards a word's total (known year,
// and several publishers or a publisher other than "other sources"), and in `counted` how many
// count.
long long countedUses(const std::vector<KeptClue>& working, int* counted = nullptr);

// " (N)" with N the summed useCount of the counting clues (known year, and several publishers
// or a publisher other than "other sources") when at least two count and showTotalUsage is set;
// otherwise "".
std::string totalSuffix(const UserSettings& settings, const std::vector<KeptClue>& working);

// Column texts of one clue. Each has the width of its column for the usual values (usage 4 or
// more, difficulty 4, publisher 4, year 3); the clue and trickiness texts vary.
std::string usageColumn(const KeptClue& clue);
std::string difficultyColumn(const KeptClue& clue);
std::string publisherColumn(const KeptClue& clue);
std::string yearColumn(const KeptClue& clue);
// The answers of the clue with as many bytes as `word`, other than `word` itself, in stored
// order (repeats kept); marked answers only while the Thesaurus is selected. The views live as
// long as the database.
std::vector<std::string_view> otherAnswers(ClueDatabase& db, const UserSettings& settings,
                                           const KeptClue& clue, std::string_view word);
// Calls take(answer) for each of the otherAnswers of a clue with `answers`, in the same order,
// without making the list.
template <typename Take>
void forEachOtherAnswer(const ClueDatabase& db, const UserSettings& settings,
                        const AnswerList& answers, std::string_view word, Take take);
// The same calls for clue k of `gathered`, whose answers were gathered with word's length.
template <typename Take>
void forEachGatheredOther(const SameLengthAnswers& gathered, size_t k, std::string_view word,
                          Take take);
// The otherAnswers, each after a space and read by the text rule (base/utf8.h).
std::string trickinessColumn(ClueDatabase& db, const UserSettings& settings, const KeptClue& clue,
                             std::string_view word);
// The colour of the clue text: by the publisher's PublisherColor, "BLUE" for several publishers.
std::string_view clueColour(const UserSettings& settings, const KeptClue& clue);

// True when some column option is set, so every clue line ends with a line break.
bool anyColumnShown(const UserSettings& settings);

// Writes `word` with `cut` (the ordered, cut list); `working` is the whole working list, for the
// total and the heading's italic. Writes nothing when `cut` is empty. Without column options the
// word gives only its heading and no line break. The word, the clue texts and the answers are
// written as the text rule reads them (UTF-8, else Windows-1252: base/utf8.h), each by itself.
// With `sameLength`, the answers of cut's clues with as many bytes as `word`, gathered in cut's
// order (gatherSameLength), the trickiness column is written from them: the same text.
void writeWord(ListingContext& context, std::string_view word, const std::vector<KeptClue>& working,
               const std::vector<KeptClue>& cut, const SameLengthAnswers* sameLength = nullptr);

// The clue indices whose texts or answer lists writeWord reads for `cut`, so that their blocks
// can be read beforehand all at once. This mirrors writeWord: a change to what it reads must
// change this with it (the read-ahead tests compare the blocks read with and without the
// prediction).
std::vector<uint32_t> cluesWritten(const UserSettings& settings, const std::vector<KeptClue>& cut);

// The templates declared above.
template <typename Take>
void forEachGatheredOther(const SameLengthAnswers& gathered, size_t k, std::string_view word,
                          Take take) {
  if (word.empty()) return;
  for (size_t j = 0; j < gathered.countOf(k); ++j) {
    const std::string_view answer = gathered.wordOf(k, j);
    if (answer.empty() || answer.size() != word.size() || answer == word) continue;
    take(answer);
  }
}

template <typename Take>
void forEachOtherAnswer(const ClueDatabase& db, const UserSettings& settings,
                        const AnswerList& answers, std::string_view word, Take take) {
  if (word.empty()) return;
  // The words of the answers of the same length are looked up together for a whole piece: the
  // answers lie far apart in large tables.
  forEachAnswerPiece(db, answers, settings.publisherSelected[kThesaurusIndex],
                     [&](uint32_t* entries, const uint8_t* lengths, size_t n) {
                       size_t sameLength = 0;
                       for (size_t i = 0; i < n; ++i) {
                         if (lengths[i] == word.size()) entries[sameLength++] = entries[i];
                       }
                       std::string_view words[kAnswerPiece];
                       db.entryWords(entries, sameLength, words);
                       for (size_t i = 0; i < sameLength; ++i) {
                         const std::string_view answer = words[i];
                         if (answer.empty() || answer.size() != word.size() || answer == word) {
                           continue;
                         }
                         take(answer);
                       }
                     });
}
