// Filters a run may add to the settings' own.
#pragma once

#include <cstdint>
#include <optional>

// What a run may add to the settings' filters (the command line's options), beyond what the
// settings record holds: bounds on the year of a record's latest use, any year from 1900 to 2100,
// and clue-text filters that compare folded texts (query/fold.h), so that "passe" finds "Passé".
// A record with either bound must have a known year within it; Thesaurus records pass both, as
// they pass the settings' recency filter.
struct RunFilters {
  std::optional<int32_t> sinceYear;  // the latest use in this year or later
  std::optional<int32_t> untilYear;  // the latest use in this year or earlier
  bool foldAccents = false;

  bool operator==(const RunFilters& o) const {
    return sinceYear == o.sinceYear && untilYear == o.untilYear && foldAccents == o.foldAccents;
  }
  bool operator!=(const RunFilters& o) const { return !(*this == o); }
};
