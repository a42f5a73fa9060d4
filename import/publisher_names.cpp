#include "import/publisher_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include "db/publishers.h"

namespace {

// Spellings beyond the table's own name and code, by row, including the xd corpus's publication
// ids that differ from the codes ("cs", "nw", "wp"; "nyt", "lat", "wsj", "usa" are the codes
// themselves). Spellings that differ only in case, dots or a leading "The" need no line. Rows
// without other common names are matched by their table texts alone.
struct Spellings {
  int row;
  std::array<const char*, 4> names;  // nullptr ends the list early
};

const Spellings kSpellings[] = {
    {0, {"American Crossword Puzzle Tournament"}},
    {1, {"AV Club", "AVCX", "AV Club Crossword"}},
    {3, {"cs"}},
    {4, {"Fireball Crosswords", "Fireball Crossword"}},
    {5, {"Independent"}},
    {7, {"Los Angeles Times", "LATimes"}},
    {8, {"nw"}},
    {9, {"New York Sun", "NYSun"}},
    {10, {"New York Times", "NYTimes"}},
    {13, {"USAToday"}},
    {14, {"Washington Post", "WaPo", "WashingtonPost", "wp"}},
    {15, {"Wall Street Journal", "WSJournal"}},
    {16, {"other", "unknown"}},
};

// The comparable form of a name: ASCII lower case, dots dropped, runs of spaces and tabs as one
// space, none at either end, and no leading "the ". False when the name is too long to be one.
bool normalize(std::string_view name, char (&out)[64], size_t& length) {
  length = 0;
  bool space = false;
  for (char c : name) {
    if (c == '.') continue;
    if (c == ' ' || c == '\t') {
      space = length > 0;
      continue;
    }
    if (space) {
      if (length == sizeof out) return false;
      out[length++] = ' ';
      space = false;
    }
    if (length == sizeof out) return false;
    out[length++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  if (length > 4 && std::string_view(out, 4) == "the ") {
    std::copy(out + 4, out + length, out);
    length -= 4;
  }
  return true;
}

struct Known {
  std::string key;  // normalized
  int row;
};

// Every accepted name, normalized, sorted by key for a binary search.
const std::vector<Known>& knownNames() {
  static const std::vector<Known> known = [] {
    std::vector<Known> all;
    const auto add = [&all](const char* name, int row) {
      char buf[64];
      size_t length;
      if (normalize(name, buf, length)) all.push_back({std::string(buf, length), row});
    };
    for (int row = 0; row < kPublisherCount; ++row) {
      add(PublisherTable::publisherCodes[row], row);
      add(PublisherTable::publisherNames[row], row);
    }
    for (const auto& s : kSpellings) {
      for (const char* name : s.names) {
        if (name) add(name, s.row);
      }
    }
    // Earlier entries win a tie, so a table text is never shadowed by a spelling.
    std::stable_sort(all.begin(), all.end(),
                     [](const Known& a, const Known& b) { return a.key < b.key; });
    return all;
  }();
  return known;
}

}  // namespace

std::optional<int> publisherFromName(std::string_view name) {
  char buf[64];
  size_t length;
  if (!normalize(name, buf, length) || length == 0) return std::nullopt;
  const std::string_view key(buf, length);
  const auto& known = knownNames();
  const auto it = std::lower_bound(known.begin(), known.end(), key,
                                   [](const Known& k, std::string_view v) { return k.key < v; });
  if (it == known.end() || it->key != key) return std::nullopt;
  return it->row;
}

std::string acceptedPublisherNames() {
  std::string out;
  for (int row = 0; row < kPublisherCount; ++row) {
    std::string line = "  ";
    line += PublisherTable::publisherCodes[row];
    line.resize(8, ' ');
    line += PublisherTable::publisherNames[row];
    bool first = true;
    for (const auto& s : kSpellings) {
      if (s.row != row) continue;
      for (const char* name : s.names) {
        if (!name) continue;
        line += first ? "; " : ", ";
        line += name;
        first = false;
      }
    }
    out += line + "\n";
  }
  return out;
}
