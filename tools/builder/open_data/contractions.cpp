#include "tools/builder/open_data/contractions.h"

#include <algorithm>

#include "tools/builder/open_data/text.h"

using namespace odtext;

namespace {

bool isOneOf(std::string_view w, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* x) { return w == x; });
}

bool isPronoun(std::string_view w) {
  return isOneOf(w, {"i",    "you",   "he",   "she",      "it",      "we",     "they",
                     "that", "there", "what", "who",      "where",   "when",   "why",
                     "how",  "this",  "here", "somebody", "someone", "nobody", "anybody"});
}

}  // namespace

std::vector<std::string> contractionClues(std::string_view word) {
  struct Poetic {
    const char* word;
    const char* clue;
  };
  static const Poetic kPoetic[] = {
      {"o'er", "Over, poetically"},
      {"e'er", "Ever, poetically"},
      {"ne'er", "Never, poetically"},
      {"e'en", "Even, poetically"},
      {"ta'en", "Taken, poetically"},
      {"howe'er", "However, poetically"},
      {"where'er", "Wherever, poetically"},
      {"whene'er", "Whenever, poetically"},
      {"whate'er", "Whatever, poetically"},
      {"ma'am", "Madam"},
      {"y'all", "You all"},
      {"let's", "Let us"},
      {"can't", "Cannot"},
      {"won't", "Will not"},
      {"shan't", "Shall not"},
  };
  const std::string lower = lowerAscii(word);
  for (const auto& p : kPoetic) {
    if (lower == p.word) return {p.clue};
  }
  const size_t apostrophe = lower.find('\'');
  if (apostrophe == std::string::npos || apostrophe == 0) return {};
  const std::string base = lower.substr(0, apostrophe), tail = lower.substr(apostrophe);
  // "I" stays a capital inside the clue; the first letter is capitalised anyway.
  const std::string written = base == "i" ? "I" : base;
  std::vector<std::string> expansions;
  if (tail == "'t" && endsWith(base, "n")) {
    const std::string verb = base.substr(0, base.size() - 1);
    if (isOneOf(verb, {"is", "are", "was", "were", "do", "does", "did", "has", "have", "had",
                       "could", "would", "should", "must", "might", "need", "dare", "ought"})) {
      expansions.push_back(verb + " not");
    }
  } else if (isPronoun(base)) {
    if (tail == "'re") expansions.push_back(written + " are");
    if (tail == "'ve") expansions.push_back(written + " have");
    if (tail == "'ll") expansions.push_back(written + " will");
    if (tail == "'d") {
      expansions.push_back(written + " would");
      expansions.push_back(written + " had");
    }
    if (tail == "'m" && base == "i") expansions.push_back("I am");
    if (tail == "'s" && base != "i" && base != "you" && base != "we" && base != "they") {
      expansions.push_back(written + " is");
      expansions.push_back(written + " has");
    }
  }
  for (auto& e : expansions) e = capitalised(e);
  return expansions;
}

void makeContractionClues(const WordList& words, CluePairs& out) {
  words.forEachWord([&](std::string_view word) {
    if (word.find('\'') == std::string_view::npos) return;
    for (const auto& clue : contractionClues(word)) out.add(word, clue);
  });
}
