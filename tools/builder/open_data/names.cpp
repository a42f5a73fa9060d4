#include "tools/builder/open_data/names.h"

#include <algorithm>
#include <unordered_map>

#include "tools/builder/open_data/text.h"

using namespace odtext;

namespace {

constexpr int kPersonLexFile = 18;  // noun.person
constexpr size_t kDescriptions = 2, kCluesPerAnswer = 12;

// A title or article before a name ("Saint Francis", "The Virgin"): no given name.
bool isTitle(std::string_view part) {
  static const char* const kTitles[] = {
      "Saint",   "St.",     "Sir",       "Dame",   "Lord",     "Lady",      "King",     "Queen",
      "Pope",    "Count",   "Countess",  "Baron",  "Baroness", "Prince",    "Princess", "Emperor",
      "Empress", "General", "President", "Mullah", "Dr.",      "Mr.",       "Mrs.",     "Duke",
      "Duchess", "Earl",    "Czar",      "Tsar",   "Marquis",  "Ayatollah", "Duc",      "Comte",
      "Sultan",  "Shah",    "Rabbi",     "The"};
  return std::find(std::begin(kTitles), std::end(kTitles), part) != std::end(kTitles);
}

// A part that can stand as a name answer: a capital, then letters, apostrophes or hyphens.
bool isNamePart(std::string_view part) {
  if (part.size() < 2 || !(part[0] >= 'A' && part[0] <= 'Z')) return false;
  return std::all_of(part.begin(), part.end(),
                     [](char c) { return isAsciiLetter(c) || c == '\'' || c == '-'; });
}

}  // namespace

void addNameClues(std::string_view fullName, std::string_view what, CluePairs& out) {
  std::vector<std::string_view> parts;
  size_t at = 0;
  for (std::string_view p; !(p = nextToken(fullName, at, '_')).empty();) parts.push_back(p);
  if (parts.size() < 2 || isTitle(parts.front()) || !isNamePart(parts.front()) ||
      !isNamePart(parts.back())) {
    return;
  }
  for (const auto p : parts) {
    if (p.find('.') != std::string_view::npos) return;
  }
  const std::string prefix = std::string(what) + " ";
  out.add(parts.front(), prefix + std::string(parts.back()));
  std::string before;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i > 0) before += ' ';
    before.append(parts[i]);
  }
  out.add(parts.back(), prefix + before);
}

void makeNameClues(const WordNet& wordnet, CluePairs& out) {
  CluePairs all;
  for (const auto& synset : wordnet.synsets) {
    if (synset.pos != 'n' || synset.lexFile != kPersonLexFile || synset.instanceOf.empty()) {
      continue;
    }
    for (size_t d = 0; d < synset.instanceOf.size() && d < kDescriptions; ++d) {
      const int64_t of = wordnet.synsetAt(0, synset.instanceOf[d]);
      if (of < 0 || wordnet.synsets[of].words.empty()) continue;
      const std::string what = capitalised(wordNetPhrase(wordnet.synsets[of].words[0]));
      if (std::count(what.begin(), what.end(), ' ') >= 3) continue;
      for (const auto word : synset.words) addNameClues(word, what, all);
    }
  }
  // A common given name would have hundreds of clues; the first dozen are plenty.
  std::unordered_map<std::string, size_t> perAnswer;
  for (size_t i = 0; i < all.size(); ++i) {
    if (++perAnswer[lowerAscii(all.answer(i))] <= kCluesPerAnswer)
      out.add(all.answer(i), all.clue(i));
  }
}
