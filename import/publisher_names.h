// Publisher names as people write them: the publisher table's names and codes, the common
// spellings of the same publishers ("The New York Times", "Wall St. Journal", "AVCX") and the
// publication ids of the open xd corpus ("nyt", "wp", "cs"), all matched case-insensitively.
// Every reader of clue-use files and puzzle files uses this one lookup.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The row of the publisher table that `name` names, or nothing. Letter case, spaces around and
// between words, dots ("L.A. Times") and a leading "The" do not matter; nothing else is
// guessed (no prefixes, no parts of longer texts).
std::optional<int> publisherFromName(std::string_view name);

// Every accepted name of every row, one row per line: "  NYT  NY Times; The New York Times,
// New York Times, ...", for the builder's help.
std::string acceptedPublisherNames();
