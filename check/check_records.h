// The freshness report as JSON Lines (--format records): one object per clue, in the order of
// the text report, then one totals object:
//   {"file": "puzzle.puz", "label": "1A", "number": 1, "direction": "across", "line": null,
//    "clue": "Like a lion", "entry": "MANED", "uses": 45, "year": 2024, "debut": false,
//    "same": {"uses": 3, "year": 2019, "publishers": ["LAT", "NYT"]},
//    "near": {"uses": 2, "year": 2018, "texts": ["Like a lion!"]},
//    "elsewhere": {"count": 1, "entries": [{"entry": "LION", "uses": 4}]}}
//   {"totals": {"clues": 3, "debuts": 1, "same": 1, "near": 1}}
// "number" and "direction" ("across", "down" or null) are null for a clue-use file's lines,
// "line" for a puzzle's clues; a year is null where none is known. Texts are written as
// jsonString writes them (UTF-8 by the text rule, control characters escaped).
#pragma once

#include <string>
#include <vector>

#include "check/check_files.h"

std::string checkRecords(const std::vector<CheckedFileResult>& files);
