// The hit-count file "netdata" made from a tab-separated list of phrases with their Google hit
// counts and whether Wikipedia and Onelook know them: a header line, then one line
// "onelook wikipedia hits phrase" per phrase, sorted by phrase in byte order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The first line of every netdata file; the lookup never reads it.
constexpr std::string_view kNetdataHeader = "wordlode hit counts\n";

struct NetdataBuild {
  std::string text;  // the whole file
  uint64_t phrases = 0;
  uint64_t skippedLines = 0;
  std::vector<std::string> badLines;  // "FILE:LINE: message", at most ten
};

// Builds netdata from the lines of `input` ("phrase<TAB>hits<TAB>wikipedia 0/1<TAB>onelook 0/1";
// a first line starting with "phrase" whose hit field is not a number is a header). A bad line
// or a phrase given twice stops with "FILE:LINE: message" in `error`, unless `skipInvalid`.
bool buildNetdata(std::string_view input, const std::string& fileName, bool skipInvalid,
                  NetdataBuild& out, std::string& error);
