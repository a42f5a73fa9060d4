// The answers of many clues that have one length, found for all the clues at once: the
// trickiness count and the trickiness column of a word with thousands of clues compare the
// lengths of hundreds of thousands of answers, spread over the whole entry list. Gathered, each
// distinct answer's word is looked up once, and the look-ups run through the list in entry
// order (ClueDatabase::visitEntryWords) rather than back and forth, clue after clue.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/clue_database.h"

// For each clue gathered, in the order given: the words of its answers that have the length
// asked for.
class SameLengthAnswers {
 public:
  size_t clueCount() const { return starts_.empty() ? 0 : starts_.size() - 1; }
  // How many answers clue k has of the length (its trickiness, with that length), and the word
  // of the j-th of them, in stored order, each as often as the list holds it. Require
  // k < clueCount() and j < countOf(k). The view lives until this changes.
  size_t countOf(size_t k) const { return starts_[k + 1] - starts_[k]; }
  std::string_view wordOf(size_t k, size_t j) const {
    return std::string_view(words_.data() + size_t{wordAt_[starts_[k] + j]} * length_, length_);
  }
  // The text of clue k, as clueText gives it, read with its answers: valid as long as the
  // database keeps the clue's block (until its next trimBlocks).
  std::string_view textOf(size_t k) const { return texts_[k]; }

  // Puts the clues into a new order: clue k becomes the one that was order[k]. Requires
  // `order` to be a permutation of 0..clueCount()-1.
  void reorder(const std::vector<uint32_t>& order);
  // Forgets what was gathered, giving back the memory of a large gathering.
  void clear();

 private:
  friend void gatherSameLength(ClueDatabase& db, const uint32_t* clues, size_t n, size_t length,
                               bool thesaurusSelected, SameLengthAnswers& out);
  size_t length_ = 0;
  std::vector<std::string_view> texts_;  // of each clue
  std::vector<uint32_t> starts_;         // of each clue's answers in wordAt_, and the end
  std::vector<uint32_t> wordAt_;         // of each answer: which of the words it is
  std::string words_;                    // the distinct words, each `length_` bytes, end to end
};

// Gathers into `out` (replacing what it held) the answers of clues[0..n) whose entry words have
// `length` bytes: for each clue the same answers, in the same order, as walking its answer list
// and comparing each entryLength with `length` (marked answers only while `thesaurusSelected`).
// Reads the block of any clue not read yet, as clue() does. Many words are looked up on
// several threads (from a task of runInParallel, on its thread alone).
void gatherSameLength(ClueDatabase& db, const uint32_t* clues, size_t n, size_t length,
                      bool thesaurusSelected, SameLengthAnswers& out);
