// The theme groups as the database answers for them: either tables already read (ThemeGroups),
// or the file `longs` held open from the load and read only when a listing first asks for a
// group. Start-up then costs an open and, where the source maps the file, a mapping: nothing of
// the file is walked for a query that shows no theme conflicts. The first question walks the
// whole file once (the format lets a pair that does not parse end the reading anywhere, and
// keeps neither words nor ids in any order) into a small index over its bytes; later questions
// are a look-up in it. Both ways answer every question alike.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "db/byte_source.h"
#include "db/theme_groups.h"

class ThemeGroupIndex {
 public:
  // No groups.
  ThemeGroupIndex();
  // The given tables, read already.
  ThemeGroupIndex(ThemeGroups tables);  // NOLINT: a load given tables answers from them
  // The theme-group file behind `longs`, read when first asked; null for none. The bytes are
  // lent where the source lends views (a mapped file), else read into memory of the index's own.
  explicit ThemeGroupIndex(std::unique_ptr<ByteSource> longs);
  ~ThemeGroupIndex();
  ThemeGroupIndex(ThemeGroupIndex&&) noexcept;
  ThemeGroupIndex& operator=(ThemeGroupIndex&&) noexcept;

  // The ids of the groups that hold `word`, in file order, repeats kept (groupsOfWord); empty
  // for a word in none, the empty word or one with white space in it.
  std::vector<uint32_t> groupsOf(std::string_view word) const;
  // The words of group `group` in file order (wordsOfGroup); empty for an id that never occurs.
  // The views live as long as the index.
  std::vector<std::string_view> membersOf(uint32_t group) const;
  // One more than the largest group id read, 0 without groups (wordsOfGroup's size).
  size_t groupCount() const;

  // The questions above may come from several threads at once; the first one reads the file.

  // True when the groups come from a file read on first need rather than from tables.
  bool readsOnFirstNeed() const;
  // The pairs (lines) of the file walked so far: 0 until the first question, then all those the
  // reading took, skipped ones included. Always 0 for tables. Safe to call from any thread.
  uint64_t pairsRead() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
