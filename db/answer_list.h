// The answers of one clue as the file stores them, read in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

// An answer list: items whose value shifted right by one is an entry index and whose bit 0 is
// the thesaurus mark, stored as the file stores them (little-endian 32-bit values, unaligned).
// Points into the database; valid until its next trimBlocks or load.
class AnswerList {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = int32_t;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = int32_t;

    explicit Iterator(const unsigned char* at = nullptr) : at_(at) {}
    int32_t operator*() const {
      return static_cast<int32_t>(
          static_cast<uint32_t>(at_[0]) | (static_cast<uint32_t>(at_[1]) << 8) |
          (static_cast<uint32_t>(at_[2]) << 16) | (static_cast<uint32_t>(at_[3]) << 24));
    }
    Iterator& operator++() {
      at_ += 4;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      at_ += 4;
      return before;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    const unsigned char* at_;
  };

  AnswerList() = default;
  // `count` items stored from `bytes` on.
  AnswerList(const unsigned char* bytes, size_t count) : bytes_(bytes), count_(count) {}
  Iterator begin() const { return Iterator(bytes_); }
  Iterator end() const { return Iterator(bytes_ + 4 * count_); }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

 private:
  const unsigned char* bytes_ = nullptr;
  size_t count_ = 0;
};

// One clue as its block holds it: the text and the answers.
struct ClueView {
  std::string_view text;
  AnswerList answers;
};
