// Reader of the dictionary databases that Debian's dict-* packages install for dictd: an index
// of tab-separated lines (headword, offset, length, the numbers in dictd's base-64 digits) and
// the article text, plain (.dict) or gzip-compressed (.dict.dz, which dictzip writes as gzip
// with an extra header field).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The value of a dictd base-64 number ("A" = 0, "/" = 63, most significant digit first); false
// for an empty text, another character or a value past 2^48.
bool decodeDictdNumber(std::string_view digits, uint64_t& value);

// The bytes of a gzip stream (every member, one after the other); false with a message naming
// `name` when the data is not gzip or is cut short.
bool gunzip(std::string_view compressed, const std::string& name, std::string& out,
            std::string& error);

// A dictd database read whole.
struct DictdDatabase {
  std::string index;
  std::string text;
};

// Reads `base`.index and `base`.dict.dz (or `base`.dict when there is no .dz). False with
// "cannot open PATH: reason" or a decompression message.
bool readDictd(const std::string& base, DictdDatabase& db, std::string& error);

// Calls fn(headword, article) for every index line, in index order, with the headword as the
// index writes it and the article it points to. The database's own entries (headwords starting
// with "00database" or "00-database"), lines that do not parse and articles past the end of the
// text are passed over.
void forEachDictdArticle(const DictdDatabase& db,
                         const std::function<void(std::string_view, std::string_view)>& fn);
