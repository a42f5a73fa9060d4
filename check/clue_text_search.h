// Finding a clue text among all the clue texts of a database. The texts are distinct and stored
// in byte order, a text's clue index being its rank (the database format guarantees it, and the
// listing's alphabetical order rests on it), so a text is found by bisection: some twenty clue
// reads out of millions, where the clue offset index lets single clues be read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "db/clue_database.h"

// The clue index whose stored text is exactly `text` (its bytes), or none.
std::optional<uint32_t> findStoredClueText(ClueDatabase& db, std::string_view text);

// The clue indices whose text, read by the text rule (utf8FromEither), is the UTF-8 `text`:
// the text stored as UTF-8, and the text stored as Windows-1252 by an older tool, where `text`
// can be written so. At most two, ascending.
std::vector<uint32_t> findClueText(ClueDatabase& db, std::string_view text);
