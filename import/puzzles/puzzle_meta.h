// What a puzzle file says about its publication: the date in a date field or a title, and the
// publisher named by its publisher, copyright or title text.
#pragma once

#include <string>
#include <string_view>

struct Puzzle;

// The first date written in `text` as "YYYY-MM-DD", or "" when it holds none. Reads
// "2008-09-11", "9/11/2008" (month first, as ipuz writes dates), "Sep 11, 2008",
// "September 11th, 2008", "Thu, Sep 11, 2008" and "11 September 2008"; a weekday written next
// to the date is not checked (the date gives the weekday).
std::string dateOfText(std::string_view text);

// The publisher row that a text names (through publisherFromName):
// the whole text, else one of its parts split at commas,
// semicolons, slashes, "|" and " - " (so "NY Times, Thu, Sep 11, 2008" gives NY Times), each
// without "(c)", "©", "Copyright", years and "All rights reserved". -1 when none names one.
int publisherOfText(std::string_view text);

// The publisher row of `puzzle` by its publisher, copyright and title, in that order; -1 when
// none names a publisher.
int publisherOfPuzzle(const Puzzle& puzzle);
