// Answer words as the database stores them: the letters and digits of what a source printed,
// upper-cased, with accented Latin letters folded to their base letters, everything else
// dropped. Also the test that keeps a clue from giving its own answer away.
#pragma once

#include <string>
#include <string_view>

// Appends the entry word of `raw` to `out` (which is not cleared). `raw` is read by the text
// rule (UTF-8 when it is valid UTF-8, else Windows-1252). Letters of Latin-1 Supplement and
// Latin Extended-A fold to their base letters, and "ƒ" to F; "ß" gives SS, "Æ" AE, "Œ" OE, "Þ"
// TH. Other characters are dropped.
void appendEntryWord(std::string_view raw, std::string& out);

// The entry word of `raw` (see appendEntryWord).
std::string entryWord(std::string_view raw);

// True when `text` holds only A-Z and 0-9, that is when it is its own entry word.
bool isEntryWord(std::string_view text);

// True when `clue` contains `entry` (an entry word) as one word or as a run of consecutive words:
// the clue's words, each folded like an entry word, are tested for a run whose letters spell the
// entry exactly ("Sea lions" contains SEALION only as "sea lion"s, which it does not).
bool clueContainsEntry(std::string_view clue, std::string_view entry);
