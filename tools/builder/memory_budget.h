// How much memory a build may use: the --memory option's sizes and the default budget.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The smallest budget --memory accepts.
constexpr uint64_t kMinMemoryBudget = uint64_t{16} << 20;

// A size "N", "NK", "NM", "NG" or "NT" (binary units, letter case does not matter, an optional
// "B" or "iB" after the unit; N a whole number or with a decimal fraction, "1.5G"); nullopt
// for anything else or a size beyond 2^63.
std::optional<uint64_t> parseMemorySize(std::string_view text);

// A quarter of the physical memory, and never less than kMinMemoryBudget.
uint64_t defaultMemoryBudget();
