// The one place that decides how a search lists its matched entries (ListingPlan): from the
// query, the database, the sink and how many entries matched.
#pragma once

#include <cstddef>

#include "listing/listing_plan.h"
#include "query/query.h"
#include "search/search.h"

// The plan for listing `matches` entries matched by `query` with `session`'s database (its clue
// count), settings (the puns option), sink (words only or not) and parts. Of the query only the
// clue-text filters count: the word pattern, or the pattern given apart (--regex, --anagram),
// decides only the walk that found the matches (walkParts, before this). Every plan it gives
// meets the requirements ListingPlan states for each switch.
ListingPlan planListing(const Session& session, const Query& query, size_t matches);
