// The open-data tests' fixtures: small WordNets and dictd databases written the way Debian's
// packages lay them out, read back by the builder's readers, and the clues a generator made as
// plain pairs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/dictd.h"
#include "tools/builder/open_data/wordnet.h"

namespace odtest {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Every (answer, clue) of `clues`, in order.
Pairs pairsOf(const CluePairs& clues);

// Writes DIR/data.noun, data.verb, data.adj and data.adv with these texts (empty files for "").
void writeWordNetData(const std::string& dir, std::string_view nouns, std::string_view verbs = "",
                      std::string_view adjectives = "", std::string_view adverbs = "");

// Writes DIR/index.noun, index.verb, index.adj and index.adv the same way.
void writeWordNetIndex(const std::string& dir, std::string_view nouns, std::string_view verbs = "",
                       std::string_view adjectives = "", std::string_view adverbs = "");

// Reads the WordNet in `dir` into `wordnet` (its index and exception files too when
// `withIndex`); a failure carries the reader's error. Use with ASSERT_TRUE.
::testing::AssertionResult readsWordNet(const std::string& dir, bool withIndex, WordNet& wordnet);

// A small dictd database, written like the dict-* packages: an index of "headword TAB offset
// TAB length" lines (dictd's base-64 numbers) and the articles, gzip-compressed as .dict.dz.

// `bytes` as one gzip member.
std::string gzipped(std::string_view bytes);

// `value` in dictd's base-64 digits.
std::string dictdNumber(uint64_t value);

// Writes DIR/NAME.index and DIR/NAME.dict.dz: the database's own "00-database-short" entry
// first, then every (index headword, article) in order, the articles one after the other.
void writeDictd(const std::string& dir, const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& articles);

// Writes the database as writeDictd does and reads it back into `db`; a failure carries the
// reader's error. Use with ASSERT_TRUE.
::testing::AssertionResult readsDictd(
    const std::string& dir, const std::string& name,
    const std::vector<std::pair<std::string, std::string>>& articles, DictdDatabase& db);

}  // namespace odtest
