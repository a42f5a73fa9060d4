#include "tools/builder/open_data/inflections.h"

#include <algorithm>

#include "tools/builder/open_data/text.h"

using namespace odtext;

namespace {

bool isVowel(char c) {
  return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

bool isConsonant(char c) {
  return isAsciiLower(c) && !isVowel(c);
}

// Ends in consonant, single vowel, consonant (not w, x or y): "stop", "visit".
bool endsConsonantVowelConsonant(std::string_view w) {
  const size_t n = w.size();
  if (n < 2) return false;
  const char last = w[n - 1];
  if (!isConsonant(last) || last == 'w' || last == 'x' || last == 'y') return false;
  if (!isVowel(w[n - 2])) return false;
  return n == 2 || isConsonant(w[n - 3]);
}

int vowelGroups(std::string_view w) {
  int groups = 0;
  bool inVowel = false;
  for (char c : w) {
    const bool v = isVowel(c) || c == 'y';
    if (v && !inVowel) ++groups;
    inVowel = v;
  }
  return groups;
}

// Syllables as vowel groups, a silent final "e" not counted ("large" has one).
int syllables(std::string_view w) {
  int n = vowelGroups(w);
  if (n > 1 && w.size() >= 2 && w.back() == 'e' && isConsonant(w[w.size() - 2])) --n;
  return n;
}

std::vector<std::string> withS(std::string_view w) {
  const std::string s(w);
  if (endsWith(w, "s") || endsWith(w, "x") || endsWith(w, "z") || endsWith(w, "sh")) {
    return {s + "es"};
  }
  if (endsWith(w, "ch")) return {s + "es", s + "s"};  // "churches", but "epochs"
  if (w.size() >= 2 && w.back() == 'y' && isConsonant(w[w.size() - 2])) {
    return {s.substr(0, s.size() - 1) + "ies"};
  }
  if (w.size() >= 2 && w.back() == 'o' && isConsonant(w[w.size() - 2])) {
    return {s + "es", s + "s"};
  }
  return {s + "s"};
}

// Spellings with a suffix that begins with a vowel ("ed", "ing", "er", "est").
std::vector<std::string> withVowelSuffix(std::string_view w, std::string_view suffix) {
  const std::string s(w);
  const std::string sfx(suffix);
  std::vector<std::string> out;
  const bool ing = suffix == "ing";
  if (endsWith(w, "e")) {
    if (ing) {
      if (endsWith(w, "ie")) return {s.substr(0, s.size() - 2) + "ying"};
      if (endsWith(w, "ee") || endsWith(w, "ye") || endsWith(w, "oe")) return {s + sfx};
      return {s.substr(0, s.size() - 1) + sfx, s + sfx};
    }
    return {s + sfx.substr(1)};
  }
  if (!ing && w.size() >= 2 && w.back() == 'y' && isConsonant(w[w.size() - 2])) {
    return {s.substr(0, s.size() - 1) + "i" + sfx};
  }
  if (endsWith(w, "c") && suffix != "er" && suffix != "est") return {s + "k" + sfx, s + sfx};
  if (endsConsonantVowelConsonant(w)) {
    const std::string doubled = s + w.back() + sfx;
    // One syllable doubles ("stopped"); longer words mostly do not ("visited").
    if (vowelGroups(w) <= 1) return {doubled, s + sfx};
    return {s + sfx, doubled};
  }
  return {s + sfx};
}

// Splits a phrase into its words (single spaces).
std::vector<std::string_view> wordsOf(std::string_view phrase) {
  std::vector<std::string_view> words;
  size_t at = 0;
  for (std::string_view w; !(w = nextToken(phrase, at)).empty();) words.push_back(w);
  return words;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) {
    if (!out.empty()) out += ' ';
    out += w;
  }
  return out;
}

bool isLowerWord(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), isAsciiLower);
}

int posOf(Inflection inflection) {
  switch (inflection) {
    case Inflection::kPlural:
      return 0;
    case Inflection::kThirdPerson:
    case Inflection::kPast:
    case Inflection::kPresentParticiple:
      return 1;
    case Inflection::kComparative:
    case Inflection::kSuperlative:
      return 2;
  }
  return 0;
}

}  // namespace

std::vector<std::string> regularInflections(std::string_view word, Inflection inflection) {
  if (word.empty()) return {};
  switch (inflection) {
    case Inflection::kPlural:
    case Inflection::kThirdPerson:
      return withS(word);
    case Inflection::kPast:
      return withVowelSuffix(word, "ed");
    case Inflection::kPresentParticiple:
      return withVowelSuffix(word, "ing");
    case Inflection::kComparative:
      return withVowelSuffix(word, "er");
    case Inflection::kSuperlative:
      return withVowelSuffix(word, "est");
  }
  return {};
}

bool irregularInflection(std::string_view form, int pos, Inflection& inflection) {
  switch (pos) {
    case 0:
      inflection = Inflection::kPlural;
      return true;
    case 1:
      if (form == "am" || form == "are") return false;
      if (endsWith(form, "ing")) {
        inflection = Inflection::kPresentParticiple;
      } else if (endsWith(form, "s") && form != "was") {
        inflection = Inflection::kThirdPerson;
      } else {
        inflection = Inflection::kPast;
      }
      return true;
    case 2:
      inflection = endsWith(form, "est") ? Inflection::kSuperlative : Inflection::kComparative;
      return true;
  }
  return false;
}

Inflector::Inflector(const WordNet& wordnet, const WordList& words) : words_(words) {
  for (int pos = 0; pos < 3; ++pos) {
    for (const auto& [form, lemma] : wordnet.exceptions[pos]) {
      Inflection inflection;
      if (form == lemma || !irregularInflection(form, pos, inflection)) continue;
      auto& forms = irregular_[static_cast<int>(inflection)][lemma];
      if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
    }
  }
}

std::vector<std::string> Inflector::formsOf(std::string_view word, Inflection inflection) const {
  const auto& irregular = irregular_[static_cast<int>(inflection)];
  const auto it = irregular.find(word);
  if (it != irregular.end()) return {it->second.begin(), it->second.end()};
  // Two-letter lemmas are mostly symbols and abbreviations ("cr" for chromium): no regular forms.
  if (word.size() < 3) return {};
  // English compares with "-er" only short adjectives ("redder", "happier"); SCOWL's largest
  // list also holds forms such as "rigider", which are left out.
  if ((inflection == Inflection::kComparative || inflection == Inflection::kSuperlative) &&
      !(syllables(word) == 1 || (syllables(word) == 2 && endsWith(word, "y")))) {
    return {};
  }
  // Both "zeros" and "zeroes" are plurals; of "stopped" and "stoped" only one is right.
  const bool all = inflection == Inflection::kPlural || inflection == Inflection::kThirdPerson;
  std::vector<std::string> forms;
  for (auto& form : regularInflections(word, inflection)) {
    if (!words_.contains(form)) continue;
    forms.push_back(std::move(form));
    if (!all) break;
  }
  return forms;
}

std::string Inflector::formOf(std::string_view word, Inflection inflection) const {
  const auto& irregular = irregular_[static_cast<int>(inflection)];
  const auto it = irregular.find(word);
  if (it != irregular.end()) return it->second.size() == 1 ? std::string(it->second[0]) : "";
  auto forms = formsOf(word, inflection);
  return forms.empty() ? std::string() : std::move(forms[0]);
}

std::string Inflector::phraseFormOf(std::string_view phrase, Inflection inflection) const {
  const auto words = wordsOf(phrase);
  if (words.empty()) return "";
  std::vector<std::string> out(words.begin(), words.end());
  size_t head = 0;
  switch (posOf(inflection)) {
    case 0: {
      head = words.size() - 1;
      const auto of = std::find(words.begin(), words.end(), "of");
      if (of != words.end() && of != words.begin())
        head = static_cast<size_t>(of - words.begin()) - 1;
      break;
    }
    case 1:
      head = 0;
      break;
    default: {
      if (words.size() != 1) return "";
      std::string form = isLowerWord(words[0]) ? formOf(words[0], inflection) : "";
      if (!form.empty()) return form;
      return (inflection == Inflection::kComparative ? "more " : "most ") + out[0];
    }
  }
  if (!isLowerWord(words[head])) return "";
  out[head] = formOf(words[head], inflection);
  if (out[head].empty()) return "";
  return joined(out);
}

namespace {

// The verb of a third person singular ("works" gives "work"), or "" when `known` lacks it.
std::string singularVerbStem(std::string_view w, const WordKnown& known) {
  if (w == "is") return "are";
  if (w == "has") return "have";
  if (w == "was") return "were";
  if (w == "does") return "do";
  if (!endsWith(w, "s") || w.size() < 3) return "";
  std::vector<std::string> stems;
  if (endsWith(w, "ies")) stems.push_back(std::string(w.substr(0, w.size() - 3)) + "y");
  if (endsWith(w, "es")) stems.emplace_back(w.substr(0, w.size() - 2));
  stems.emplace_back(w.substr(0, w.size() - 1));
  for (auto& stem : stems) {
    if (known(stem, 1)) return stem;
  }
  return "";
}

bool isQuantifier(std::string_view w) {
  return w == "several" || w == "various" || w == "numerous" || w == "many";
}

}  // namespace

std::string inflectedGloss(std::string_view clue, Inflection inflection, const Inflector& inflector,
                           const WordKnown& known) {
  auto words = wordsOf(clue);
  if (words.empty()) return "";
  std::vector<std::string> out(words.begin(), words.end());
  out[0] = lowerAscii(out[0].substr(0, 1)) + out[0].substr(1);
  words[0] = out[0];
  if (posOf(inflection) == 1) {
    // "to make a mistake or be incorrect": the verbs are the first and those after "or".
    if (out[0] == "to" && out.size() > 1) {
      out.erase(out.begin());
      words.erase(words.begin());
    }
    for (size_t i = 0; i < out.size() && i < 8; ++i) {
      const bool verb = i == 0 || (i >= 2 && (words[i - 1] == "or" || words[i - 1] == "and") &&
                                   known(words[i], 1));
      if (!verb) continue;
      if (!isLowerWord(out[i])) return "";
      out[i] = inflector.formOf(out[i], inflection);
      if (out[i].empty()) return "";
    }
    return capitalised(joined(out));
  }
  if (inflection != Inflection::kPlural) return "";
  // "any of several large eared seals" is plural already.
  if (out.size() >= 3 && out[0] == "any" && out[1] == "of") {
    size_t from = 2;
    if (isQuantifier(out[from])) ++from;
    if (from >= out.size() || out[from] == "a" || out[from] == "an" || out[from] == "the")
      return "";
    return capitalised(joined(std::vector<std::string>(out.begin() + from, out.end())));
  }
  // "any chamber that is connected ..." is as "a chamber ..."; "any one of" is no noun's.
  const bool any = out[0] == "any" && out.size() >= 2 && out[1] != "one" && out[1] != "other";
  if (out[0] != "a" && out[0] != "an" && !any) return "";
  static const char* const kBoundaries[] = {
      "of",         "with",       "that",     "which",     "who",    "whom",       "whose",
      "in",         "for",        "to",       "from",      "on",     "by",         "as",
      "at",         "into",       "used",     "having",    "made",   "consisting", "containing",
      "especially", "usually",    "or",       "and",       "when",   "where",      "like",
      "without",    "between",    "under",    "over",      "around", "within",     "about",
      "than",       "resembling", "formerly", "typically", "often",  "found"};
  size_t end = out.size();  // the first word after the noun phrase
  for (size_t i = 1; i < out.size(); ++i) {
    const std::string_view w = words[i];
    if (i >= 2) {
      bool boundary =
          std::find(std::begin(kBoundaries), std::end(kBoundaries), w) != std::end(kBoundaries);
      if (!boundary && (endsWith(w, "ed") || endsWith(w, "ing")) && !known(w, 0)) boundary = true;
      if (!boundary && w.front() == '(') boundary = true;
      if (boundary) {
        end = i;
        break;
      }
    }
    // "a tree, ..." ends the noun phrase; "a long, flat runner" does not.
    if (w.back() == ',' && known(w.substr(0, w.size() - 1), 0) &&
        !known(w.substr(0, w.size() - 1), 2)) {
      end = i + 1;
      break;
    }
  }
  if (end < words.size() &&
      (words[end] == "who" || words[end] == "that" || words[end] == "which")) {
    // The verb after it agrees with the plural: "a particle that is charged".
    if (end + 1 >= words.size()) return "";
    const std::string verb = singularVerbStem(words[end + 1], known);
    if (verb.empty()) return "";
    out[end + 1] = verb;
  }
  std::string head = out[end - 1];
  const bool comma = !head.empty() && head.back() == ',';
  if (comma) head.pop_back();
  if (!isLowerWord(head)) return "";
  std::string plural = inflector.formOf(head, Inflection::kPlural);
  if (plural.empty()) return "";
  out[end - 1] = plural + (comma ? "," : "");
  out.erase(out.begin());
  return capitalised(joined(out));
}

void makeInflectionClues(const WordNet& wordnet, const ThesaurusSynonyms& thesaurus,
                         const Inflector& inflector, CluePairs& out) {
  static const char* const kThesaurusPos[3] = {"noun", "verb", "adj"};
  static const std::vector<Inflection> kInflections[3] = {
      {Inflection::kPlural},
      {Inflection::kThirdPerson, Inflection::kPast, Inflection::kPresentParticiple},
      {Inflection::kComparative, Inflection::kSuperlative}};
  constexpr size_t kSenses = 3, kSynonymClues = 6, kGlossClues = 2;
  const WordKnown known = [&](std::string_view w, int pos) {
    return wordnet.senses[pos].count(w) > 0;
  };
  for (int pos = 0; pos < 3; ++pos) {
    // The lemmas in byte order, so that the clues come out the same in every build.
    std::vector<std::string_view> lemmas;
    for (const auto& [lemma, senses] : wordnet.senses[pos]) {
      if (lemma.size() >= 2 && isLowerWord(lemma) && !senses.empty()) lemmas.push_back(lemma);
    }
    std::sort(lemmas.begin(), lemmas.end());
    std::vector<std::string> synonyms;
    for (const std::string_view lemma : lemmas) {
      const auto& senses = wordnet.senses[pos].at(lemma);
      synonyms.clear();
      const auto addSynonym = [&](std::string phrase) {
        if (phrase == lemma || phrase.empty()) return;
        for (char c : phrase) {
          if (!isAsciiLower(c) && c != ' ' && c != '-' && c != '\'') return;
        }
        if (std::find(synonyms.begin(), synonyms.end(), phrase) == synonyms.end()) {
          synonyms.push_back(std::move(phrase));
        }
      };
      for (size_t s = 0; s < senses.size() && s < kSenses; ++s) {
        for (const auto word : wordnet.synsets[senses[s]].words) addSynonym(wordNetPhrase(word));
      }
      const auto th = thesaurus.find(lemma);
      if (th != thesaurus.end()) {
        for (const auto& [thPos, synonym] : th->second) {
          if (thPos == kThesaurusPos[pos]) addSynonym(std::string(synonym));
        }
      }
      for (const Inflection inflection : kInflections[pos]) {
        for (const auto& form : inflector.formsOf(lemma, inflection)) {
          size_t made = 0;
          for (const auto& synonym : synonyms) {
            if (made == kSynonymClues) break;
            const std::string inflected = inflector.phraseFormOf(synonym, inflection);
            if (inflected.empty() || inflected == form) continue;
            out.add(form, capitalised(inflected));
            ++made;
          }
          if (pos == 2) continue;
          for (size_t s = 0; s < senses.size() && s < kGlossClues; ++s) {
            const std::string gloss = inflectedGloss(glossClue(wordnet.synsets[senses[s]].gloss),
                                                     inflection, inflector, known);
            if (!gloss.empty()) out.add(form, gloss);
          }
        }
      }
    }
  }
}
