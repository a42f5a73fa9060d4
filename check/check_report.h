// The freshness report as the result area and the text formats show it: for each file a heading,
// a line naming the columns and one line per clue, the columns aligned (the result font is of
// fixed pitch) and coloured as the listing colours its like; then the totals.
//
//   puzzle.puz: 3 clues
//   Clue  Entry  Uses  Last  Same  Last  By       Near  Last  Elsewhere  Clue text
//   1A    MANED    45  2024     3  2019  LAT NYT     2  2018  LION 4     Like a lion
//                                                                        ~ Like a lion!
//   5A    ZYZZY  debut          -                    -                   Last word
//
//   Totals: 1 debut, 1 same clue, 1 near clue (3 clues)
//
// A clue-use file's lines are labelled by line number under "Line". Near texts follow their
// clue's line, each under the clue text after "~ ".
#pragma once

#include <vector>

#include "check/check_files.h"
#include "listing/result_sink.h"

// Writes the report of `files` through `sink` (neither cleared nor finished here). Texts go to
// the sink as the text rule reads them; the sink shows them as it shows every run (shownText).
void writeCheckReport(const std::vector<CheckedFileResult>& files, ResultSink& sink);
