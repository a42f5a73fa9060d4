#include "query/query.h"

#include <unordered_set>

namespace {

bool isAsciiLetterOrDigit(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isWildcard(char c) {
  switch (c) {
    case '*':
    case '?':
    case '@':
    case '#':
    case '[':
    case ']':
      return true;
    default:
      return false;
  }
}

char upper(unsigned char c) {
  return static_cast<char>((c >= 'a' && c <= 'z') ? c - 32 : c);
}

WordPattern cleanWordPart(std::string_view text) {
  WordPattern pattern;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The "-" of "[-" is judged on the raw text: "[ -" keeps no "-" even though the space is
    // dropped from the pattern.
    if (isAsciiLetterOrDigit(c) || isWildcard(c) || (c == '-' && i > 0 && text[i - 1] == '['))
      pattern += upper(c);
    else if (c == ':')
      break;
  }
  return pattern;
}

void readClueFilters(std::string_view part, Query& query) {
  auto& filters = query.clueFilters;
  auto& required = query.filterRequired;
  for (char c : part) {
    if (c == '&' || filters.empty()) {
      filters.emplace_back();
      required.push_back(true);
    }
    if (c == '&') continue;
    std::string& current = filters.back();
    if (current.empty() && c == '-')
      required.back() = false;
    else if (!(current.empty() && c == ' '))
      current += c;
  }

  for (auto& filter : filters) {
    size_t end = filter.find_last_not_of(' ');
    filter.erase(end == std::string::npos ? 0 : end + 1);
    filter = "*" + filter + "*";
  }

  // Every filter must hold, so order does not matter: an empty one is replaced by the last.
  for (size_t i = 0; i < filters.size();) {
    if (filters[i] != "**") {
      ++i;
      continue;
    }
    if (i + 1 != filters.size()) {
      filters[i] = std::move(filters.back());
      required[i] = required.back();
    }
    filters.pop_back();
    required.pop_back();
  }

  // A filter given twice tests the same thing twice: it is kept once, so that the work of a
  // query grows with its distinct filters only.
  std::unordered_set<std::string> seen[2];
  size_t kept = 0;
  for (size_t i = 0; i < filters.size(); ++i) {
    if (!seen[required[i]].insert(filters[i]).second) continue;
    if (kept != i) {
      filters[kept] = std::move(filters[i]);
      required[kept] = required[i];
    }
    ++kept;
  }
  filters.resize(kept);
  required.resize(kept);
}

}  // namespace

bool isQuipText(std::string_view text) {
  return text.size() > 23 && text.find(' ') != std::string_view::npos &&
         text.find(':') == std::string_view::npos;
}

Query parseClueFilters(std::string_view text) {
  Query query;
  const size_t first = text.find_first_not_of(' ');
  if (first != std::string_view::npos && text[first] == ':') text.remove_prefix(first + 1);
  readClueFilters(text, query);
  return query;
}

Query parseQuery(std::string_view text) {
  Query query;
  query.wordPattern = cleanWordPart(text);
  size_t colon = text.find(':');
  if (colon != std::string_view::npos) readClueFilters(text.substr(colon + 1), query);
  return query;
}
