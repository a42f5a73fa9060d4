#include "tools/builder/open_data/places.h"

#include <algorithm>

#include "tools/builder/open_data/text.h"

using namespace odtext;

namespace {

constexpr int kLocationLexFile = 15, kObjectLexFile = 17;  // noun.location, noun.object
constexpr size_t kMaxWordsBefore = 6, kMaxShortClause = 5, kMaxLaterClause = 8;

std::vector<std::string_view> wordsOf(std::string_view text) {
  std::vector<std::string_view> words;
  size_t at = 0;
  for (std::string_view w; !(w = nextToken(text, at)).empty();) words.push_back(w);
  return words;
}

std::string joined(const std::vector<std::string_view>& words, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (!out.empty()) out += ' ';
    out.append(words[i]);
  }
  while (!out.empty() && (out.back() == ',' || out.back() == ':')) out.pop_back();
  return out;
}

bool isArticle(std::string_view w) {
  return w == "a" || w == "an" || w == "the" || w == "A" || w == "An" || w == "The";
}

bool isPreposition(std::string_view w) {
  return w == "in" || w == "of" || w == "on" || w == "off" || w == "near" || w == "between";
}

// "southern", "northeast", "west-central", "central", "far".
bool isCompassWord(std::string_view w) {
  if (w == "far" || w == "central" || w == "east-central" || w == "west-central") return true;
  for (const char* base : {"north", "south", "east", "west"}) {
    if (startsWith(w, base)) {
      const std::string_view rest = w.substr(std::string_view(base).size());
      if (rest.empty() || rest == "ern" || rest == "east" || rest == "west" || rest == "eastern" ||
          rest == "western" || rest == "-central")
        return true;
    }
  }
  return false;
}

bool isCapitalised(std::string_view w) {
  return !w.empty() && w[0] >= 'A' && w[0] <= 'Z';
}

bool isPronoun(std::string_view w) {
  return w == "it" || w == "its" || w == "they" || w == "their" || w == "he" || w == "she";
}

bool isBeing(std::string_view w) {
  return w == "is" || w == "was" || w == "are" || w == "were";
}

// `text` without its bracketed parts and the space before each; "" when a bracket is left open.
std::string withoutAsides(std::string_view text) {
  std::string out;
  int depth = 0;
  for (const char c : text) {
    if (c == '(') {
      ++depth;
      while (!out.empty() && out.back() == ' ') out.pop_back();
    } else if (c == ')') {
      if (--depth < 0) return "";
    } else if (depth == 0) {
      out += c;
    }
  }
  return depth == 0 ? out : "";
}

// The end (one past the last word) of the first clause's place: see placeClues.
size_t placeEnd(const std::vector<std::string_view>& words) {
  for (size_t i = 1; i < words.size() && i <= kMaxWordsBefore; ++i) {
    if (!isPreposition(words[i])) continue;
    size_t j = i + 1;
    if (words[i] == "off" && j < words.size() && words[j] == "of") ++j;
    if (j < words.size() && words[j] == "the") ++j;
    while (j < words.size() && isCompassWord(words[j])) ++j;
    size_t end = j;
    while (end < words.size() && isCapitalised(words[end])) {
      const char last = words[end].back();
      ++end;
      if (last == ',' || last == ')') break;
      if (end + 1 < words.size() && (words[end] == "of" || words[end] == "and") &&
          isCapitalised(words[end + 1])) {
        ++end;
      }
    }
    if (end > j) return end;
  }
  return 0;
}

}  // namespace

std::vector<std::string> placeClues(std::string_view gloss) {
  std::vector<std::string> clues;
  std::vector<std::string_view> clauses;
  size_t at = 0;
  for (std::string_view c; !(c = nextToken(gloss, at, ';')).empty();) clauses.push_back(c);
  if (clauses.empty()) return clues;
  // The first clause as glossClue gives it (it stops at the examples), without its
  // bracketed asides: "an island (part of Campania) in the Bay of Naples".
  std::string first = withoutAsides(glossClue(gloss));
  first.resize(std::min(first.size(), first.find(':')));  // ": South Carolina and Georgia ..."
  std::vector<std::string_view> words = wordsOf(first);
  if (!words.empty() && isArticle(words[0])) words.erase(words.begin());
  if (!words.empty()) {
    size_t end = placeEnd(words);
    if (end == 0 && words.size() <= kMaxShortClause &&
        std::none_of(words.begin() + 1, words.end(), isPreposition)) {
      end = words.size();
    }
    if (end > 0) clues.push_back(capitalised(joined(words, 0, end)));
  }
  for (size_t c = 1; c < clauses.size(); ++c) {
    const std::string_view clause = trimSpaces(clauses[c]);
    if (clause.find_first_of("()\"") != std::string_view::npos) continue;
    std::vector<std::string_view> w = wordsOf(clause);
    if (!w.empty() && isArticle(w[0])) w.erase(w.begin());
    // "Formerly it was ...", "Ethiopia is a republic ...": a sentence of its own.
    if (w.size() < 2 || w.size() > kMaxLaterClause ||
        std::any_of(w.begin(), w.end(),
                    [](std::string_view x) { return isPronoun(x) || isBeing(x); })) {
      continue;
    }
    if (std::none_of(w.begin(), w.end(), isCapitalised)) continue;
    clues.push_back(capitalised(joined(w, 0, w.size())));
  }
  return clues;
}

std::string_view placeNamePart(std::string_view name,
                               const std::unordered_set<std::string>& commonWords) {
  const size_t underscore = name.find('_');
  if (underscore == std::string_view::npos ||
      name.find('_', underscore + 1) != std::string_view::npos)
    return {};
  const std::string_view first = name.substr(0, underscore), second = name.substr(underscore + 1);
  std::string_view part;
  if (first == "Lake" || first == "Mount" || first == "Mt.") {
    part = second;
  } else if (second == "River") {
    part = first;
  }
  if (part.size() < 3 || !isCapitalised(part) ||
      !std::all_of(part.begin(), part.end(), isAsciiLetter) ||
      commonWords.count(lowerAscii(part)) > 0) {
    return {};
  }
  return part;
}

void makePlaceClues(const WordNet& wordnet, CluePairs& out) {
  // The words WordNet writes in lower case somewhere ("fox", "red"), as their own spelling.
  std::unordered_set<std::string> common;
  for (const auto& synset : wordnet.synsets) {
    for (const auto word : synset.words) {
      if (std::all_of(word.begin(), word.end(), isAsciiLower)) common.emplace(word);
    }
  }
  for (const auto& synset : wordnet.synsets) {
    if (synset.pos != 'n' || synset.instanceOf.empty() ||
        (synset.lexFile != kLocationLexFile && synset.lexFile != kObjectLexFile)) {
      continue;
    }
    const std::vector<std::string> clues = placeClues(synset.gloss);
    if (clues.empty()) continue;
    std::vector<std::string> names;
    for (const auto word : synset.words) {
      names.push_back(wordNetPhrase(word));
      const std::string_view part = placeNamePart(word, common);
      if (!part.empty()) names.emplace_back(part);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    for (const auto& name : names) {
      for (const auto& clue : clues) out.add(name, clue);
    }
  }
}
