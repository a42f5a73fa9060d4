// The one place that decides how a search lists its matched entries (ListingPlan): from the
// query, the database, the sink and how many entries matched.
#pragma once

#include <cstddef>

#include "listing/listing_plan.h"
#include "query/query.h"
#include "search/search.h"

// The plan for listing `matches` entries matched by `query` (its clue-text filters; the word
// pattern is already walked) with `session`'s database, settings, sink and parts. Every plan it
// gives meets the requirements ListingPlan states for each switch.
ListingPlan planListing(const Session& session, const Query& query, size_t matches);
