// Small dictd databases for the open-data tests, written the way the dict-* packages lay them
// out: an index of "headword TAB offset TAB length" lines (dictd's base-64 numbers) and the
// articles, gzip-compressed as .dict.dz.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dictdtest {

// `bytes` as one gzip member.
std::string gzipped(std::string_view bytes);

// `value` in dictd's base-64 digits.
std::string dictdNumber(uint64_t value);

// Writes DIR/NAME.index and DIR/NAME.dict.dz: the database's own "00-database-short" entry
// first, then every (index headword, article) in order, the articles one after the other.
void writeDictd(const std::string& dir, const std::string& name,
                const std::vector<std::pair<std::string, std::string>>& articles);

}  // namespace dictdtest
