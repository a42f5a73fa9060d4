// The clues one open-data source makes: answers as the source writes them ("sea lion",
// "Edna") with a clue text each, kept in one buffer in the order they were made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CluePairs {
 public:
  // Keeps a copy of both texts.
  void add(std::string_view answer, std::string_view clue);
  size_t size() const { return pairs_.size(); }
  std::string_view answer(size_t i) const {
    return {text_.data() + pairs_[i].at, pairs_[i].answer};
  }
  std::string_view clue(size_t i) const {
    return {text_.data() + pairs_[i].at + pairs_[i].answer, pairs_[i].clue};
  }

 private:
  struct Pair {
    size_t at;
    uint32_t answer, clue;
  };
  std::string text_;
  std::vector<Pair> pairs_;
};
