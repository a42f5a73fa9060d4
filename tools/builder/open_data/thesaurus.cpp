#include "tools/builder/open_data/thesaurus.h"

#include "tools/builder/open_data/clue_pairs.h"
#include "tools/builder/open_data/text.h"

using namespace odtext;

void forEachThesaurusSynonym(
    std::string_view datFile,
    const std::function<void(std::string_view, std::string_view, std::string_view)>& fn) {
  std::string_view headword;
  long sensesLeft = 0;
  bool firstLine = true;
  forEachLine(datFile, [&](std::string_view line) {
    if (firstLine) {  // the encoding name
      firstLine = false;
      return;
    }
    if (sensesLeft == 0 || line.empty() || line[0] != '(') {
      const size_t bar = line.rfind('|');
      long senses;
      if (bar == std::string_view::npos || !parseNumber(line.substr(bar + 1), 10, senses)) {
        sensesLeft = 0;
        return;
      }
      headword = line.substr(0, bar);
      sensesLeft = senses;
      return;
    }
    --sensesLeft;
    // "(pos)|synonym|synonym (similar term)|..."
    size_t at = line.find('|');
    std::string_view pos = line.substr(0, at);
    if (pos.size() >= 2 && pos.back() == ')') pos = pos.substr(1, pos.size() - 2);
    while (at != std::string_view::npos) {
      const size_t next = line.find('|', at + 1);
      std::string_view synonym =
          line.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
      at = next;
      static constexpr std::string_view kSimilar = " (similar term)";
      if (synonym.size() > kSimilar.size() &&
          synonym.substr(synonym.size() - kSimilar.size()) == kSimilar) {
        synonym.remove_suffix(kSimilar.size());
      } else if (!synonym.empty() && synonym.back() == ')') {
        continue;  // generic term, related term, antonym
      }
      synonym = trimSpaces(synonym);
      if (!synonym.empty()) fn(headword, pos, synonym);
    }
  });
}

ThesaurusSynonyms thesaurusSynonyms(std::string_view datFile) {
  ThesaurusSynonyms synonyms;
  forEachThesaurusSynonym(
      datFile, [&](std::string_view headword, std::string_view pos, std::string_view synonym) {
        synonyms[headword].emplace_back(pos, synonym);
      });
  return synonyms;
}

void makeThesaurusClues(std::string_view datFile, CluePairs& out) {
  forEachThesaurusSynonym(datFile, [&](std::string_view headword, std::string_view,
                                       std::string_view synonym) { out.add(headword, synonym); });
}
