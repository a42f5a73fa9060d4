// The addresses of the three web lookups: the word of the current query, spaces replaced by the
// service's rule and every other byte outside the unreserved characters percent-encoded.
#pragma once

#include <string>
#include <string_view>

enum class WebService { google, wikipedia, onelook };

// The host of each service, in one place.
std::string_view webServiceHost(WebService service);

// The full address ("https://" host path key word) for `currentQuery`: the text before its first
// ":", spaces as "+" (Google, Onelook) or "_" (Wikipedia), other bytes percent-encoded as
// UTF-8. The word is read by the text rule (UTF-8, else Windows-1252: base/utf8.h), in every
// locale.
std::string webLookupAddress(WebService service, std::string_view currentQuery);
