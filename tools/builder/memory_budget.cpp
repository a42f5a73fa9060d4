#include "tools/builder/memory_budget.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

std::optional<uint64_t> parseMemorySize(std::string_view text) {
  size_t at = 0;
  uint64_t whole = 0;
  bool digits = false;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    if (whole > (UINT64_MAX - 9) / 10) return std::nullopt;
    whole = whole * 10 + static_cast<uint64_t>(text[at] - '0');
    digits = true;
  }
  // Up to nine decimals, in billionths.
  uint64_t fraction = 0, scale = 1000000000;
  if (at < text.size() && text[at] == '.') {
    ++at;
    bool fractionDigits = false;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
      fractionDigits = true;
      if (scale > 1) {
        scale /= 10;
        fraction += static_cast<uint64_t>(text[at] - '0') * scale;
      }
    }
    if (!fractionDigits) return std::nullopt;
  }
  if (!digits) return std::nullopt;
  unsigned shift = 0;
  if (at < text.size()) {
    switch (std::toupper(static_cast<unsigned char>(text[at]))) {
      case 'K':
        shift = 10;
        break;
      case 'M':
        shift = 20;
        break;
      case 'G':
        shift = 30;
        break;
      case 'T':
        shift = 40;
        break;
      case 'B':
        break;
      default:
        return std::nullopt;
    }
    if (shift != 0) ++at;
    const std::string_view rest = text.substr(at);
    if (!(rest.empty() || rest == "B" || rest == "b" ||
          (shift != 0 && (rest == "iB" || rest == "ib")))) {
      return std::nullopt;
    }
  }
  if (whole >= (uint64_t{1} << (63 - shift))) return std::nullopt;
  const uint64_t unit = uint64_t{1} << shift;
  return (whole << shift) +
         static_cast<uint64_t>((static_cast<unsigned __int128>(fraction) * unit) / 1000000000u);
}

uint64_t defaultMemoryBudget() {
  const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
  const uint64_t physical = pages > 0 && pageSize > 0
                                ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize)
                                : uint64_t{4} << 30;
  return std::max(kMinMemoryBudget, physical / 4);
}
