// Opening the word of the current query in a web service, in the system's browser.
#pragma once

#include <string_view>

#include "app/web_address.h"

// Opens webLookupAddress(service, currentQuery) in the default browser without waiting for it
// and without a shell.
void openWebLookup(WebService service, std::string_view currentQuery);
