// Folding texts for comparisons that ignore accents, case and punctuation: "Passé!" and
// "passe" fold alike. Clue filters compared this way, and the check of a puzzle's clues
// against the published ones, use the one rule here.
#pragma once

#include <string>
#include <string_view>

// The text decomposed by Unicode compatibility (NFKD), its combining marks dropped,
// lower-cased, every run of characters that are neither letters nor digits made one space, and
// trimmed. A text that is not valid UTF-8 is read as Windows-1252, by the one text rule. The result is
// UTF-8.
std::string foldForComparison(std::string_view text);
// The same into `out` (emptied first), so that a caller folding many texts keeps one buffer.
void foldForComparison(std::string_view text, std::string& out);

// A wildcard pattern (query/match.h) made to match folded texts as the pattern matches the texts
// unfolded: its literal characters folded as texts are, its wildcard elements kept, the
// characters of a bracket list folded one by one. A run of literal separators becomes one space,
// except next to a star or at either end of the pattern, where it is dropped: the folded text has
// no separator at its ends, and a star takes any.
std::string foldPattern(std::string_view pattern);
