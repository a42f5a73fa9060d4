// Texts quoted in the readers' error messages.
#pragma once

#include <string>
#include <string_view>

// `text` made fit for an error message: in double quotes, at most 40 bytes, control bytes shown
// as "?".
std::string quoteForMessage(std::string_view text);
