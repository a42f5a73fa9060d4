// The hit-count file "netdata": sorted lines "onelook wikipedia googleHits phrase" looked up by
// bisection over byte offsets, never read whole.
#pragma once

#include <string>
#include <string_view>

struct LookupInfo {
  double googleHits = -1.0;  // -1: not found or not looked up
  bool inWikipedia = false;
  bool inOnelook = false;
};

// Looks `phrase` up in the file at `path`. A missing, empty or damaged file gives "not found".
LookupInfo lookupHits(const std::string& path, std::string_view phrase);

// True when every byte of `text` is an ASCII letter or white space: only such texts are looked up.
bool isLookupText(std::string_view text);

// "Google", or "Google (<hits/1000 in %g>K hits)" for a found phrase with a count of 0 or more.
std::string googleButtonLabel(const LookupInfo& info);
