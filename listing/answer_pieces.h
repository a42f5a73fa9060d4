// The answers of a clue a piece at a time, with their entries' lengths looked up together: the
// trickiness count and the trickiness column both compare the lengths of every answer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "db/answer_list.h"
#include "db/clue_database.h"

// Calls visit(entries, lengths, n) for consecutive pieces of at most kAnswerPiece of the
// answers' entries, in stored order, with their entryLength beside them; marked (Thesaurus)
// answers are left out unless `thesaurusSelected`. The lengths of a piece are looked up at
// once, so that their reads from memory overlap.
constexpr size_t kAnswerPiece = 32;
template <typename Visit>
void forEachAnswerPiece(const ClueDatabase& db, const AnswerList& answers, bool thesaurusSelected,
                        Visit visit) {
  uint32_t entries[kAnswerPiece] = {};
  uint8_t lengths[kAnswerPiece] = {};
  size_t n = 0;
  const auto flush = [&] {
    if (n == 0) return;
    db.entryLengths(entries, n, lengths);
    visit(entries, lengths, n);
    n = 0;
  };
  for (int32_t item : answers) {
    if ((item & 1) && !thesaurusSelected) continue;
    entries[n++] = static_cast<uint32_t>(item >> 1);
    if (n == kAnswerPiece) flush();
  }
  flush();
}
