#include "tools/builder/open_data/foreign.h"

#include <algorithm>
#include <unordered_map>

#include "import/answer_text.h"
#include "tools/builder/open_data/text.h"

using namespace odtext;

namespace {

constexpr size_t kMinLetters = 3, kMaxLetters = 8, kCluesPerWord = 2, kMaxWords = 4;

size_t wordCount(std::string_view s) {
  size_t at = 0, n = 0;
  while (!nextToken(s, at).empty()) ++n;
  return n;
}

// `part` without <...> marks and [...] labels; `labelled` tells whether a label followed text.
std::string withoutMarks(std::string_view part, bool& labelled) {
  std::string out;
  labelled = false;
  int angle = 0, square = 0, round = 0;
  for (char c : part) {
    if (c == '<') {
      ++angle;
    } else if (c == '>' && angle > 0) {
      --angle;
    } else if (c == '[') {
      if (!trimSpaces(out).empty()) labelled = true;
      ++square;
    } else if (c == ']' && square > 0) {
      --square;
    } else if (angle == 0 && square == 0) {
      if (c == '(') ++round;
      if (c == ')' && round > 0) --round;
      out += c;
    }
  }
  return std::string(trimSpaces(out));
}

}  // namespace

const std::vector<ForeignLanguage>& foreignLanguages() {
  static const std::vector<ForeignLanguage> kLanguages = {
      {"freedict-fra-eng", {"in Paris", "in Lyon", "in Quebec", "in Marseille"}, {}},
      {"freedict-spa-eng",
       {"in Valencia", "in Madrid", "in Mexico", "in Seville"},
       {"ar", "er", "ir"}},
      {"freedict-deu-eng", {"in Berlin", "in Bonn", "in Vienna", "in Munich"}, {}},
      {"freedict-ita-eng",
       {"in Rome", "in Milan", "in Venice", "in Naples"},
       {"are", "ere", "ire"}},
      {"freedict-lat-eng",
       {"to Caesar", "to Cicero", "to Ovid", "to Virgil"},
       {"are", "ere", "ire"}},
  };
  return kLanguages;
}

std::string foreignClue(std::string_view answer, std::string_view translation, bool verb,
                        const ForeignLanguage& language) {
  std::string text(translation);
  if (verb && !startsWith(text, "to ")) text = "to " + text;
  text = capitalised(text);
  const char* place = language.places[(stableHash(std::string(answer) + "|" + text) >> 32) % 4];
  if (text.find(' ') == std::string::npos) return text + ", " + place;
  return "'" + text + ",' " + place;
}

std::string_view freeDictHeadword(std::string_view article, bool& verb) {
  const std::string_view first = article.substr(0, article.find('\n'));
  verb = false;
  const size_t open = first.rfind('<');
  if (open != std::string_view::npos) verb = first.substr(open + 1, 1) == "v";
  return trimSpaces(first.substr(0, first.find(" /")));
}

std::vector<std::string> freeDictTranslations(std::string_view article) {
  std::vector<std::string> out;
  bool first = true;
  forEachLine(article, [&](std::string_view line) {
    if (first) {
      first = false;
      return;
    }
    line = trimSpaces(line);
    if (line.empty() || line[0] == '"' || startsWith(line, "Synonym") || startsWith(line, "see:") ||
        startsWith(line, "Note:")) {
      return;
    }
    // "2. fellow-thinker"
    size_t digits = 0;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') ++digits;
    if (digits > 0 && line.substr(digits, 2) == ". ") line.remove_prefix(digits + 2);
    // Parts are separated by commas outside brackets.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i <= line.size(); ++i) {
      const char c = i < line.size() ? line[i] : ',';
      if (c == '<' || c == '[' || c == '(') ++depth;
      if ((c == '>' || c == ']' || c == ')') && depth > 0) --depth;
      if (c != ',' || depth > 0) continue;
      bool labelled;
      std::string part = withoutMarks(line.substr(start, i - start), labelled);
      start = i + 1;
      if (part.empty() || labelled || wordCount(part) > kMaxWords) continue;
      if (part.find_first_of("{}/0123456789") != std::string::npos ||
          part.find("…") != std::string::npos) {
        continue;
      }
      out.push_back(std::move(part));
    }
  });
  return out;
}

void makeForeignClues(const DictdDatabase& dictionary, const ForeignLanguage& language,
                      const std::function<bool(std::string_view)>& isVerb, CluePairs& out) {
  struct Candidate {
    std::string translation;
    bool verb;
    size_t order;
  };
  // Headwords in index order, each with every translation of its own articles.
  std::vector<std::string> order;
  std::unordered_map<std::string, std::vector<Candidate>> candidates;
  forEachDictdArticle(dictionary, [&](std::string_view indexWord, std::string_view article) {
    bool verb;
    const std::string_view headword = freeDictHeadword(article, verb);
    if (headword.find(' ') != std::string_view::npos) return;
    const std::string answer = entryWord(headword);
    if (answer.size() < kMinLetters || answer.size() > kMaxLetters ||
        answer != entryWord(trimSpaces(indexWord)) || headword.find("…") != std::string::npos) {
      return;
    }
    bool marked = article.substr(0, article.find('\n')).find('<') != std::string_view::npos;
    auto& list = candidates[answer];
    if (list.empty()) order.push_back(answer);
    for (auto& t : freeDictTranslations(article)) {
      bool v = verb;
      if (!marked) {
        for (const auto& ending : language.infinitives) {
          const std::string lower = lowerAscii(headword);
          if (endsWith(lower, ending) && isVerb(t.substr(0, t.find(' ')))) v = true;
        }
      }
      list.push_back({std::move(t), v, list.size()});
    }
  });
  for (const auto& answer : order) {
    auto& list = candidates[answer];
    // The shortest translations make the crispest clues ("Very" before "quite").
    std::stable_sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
      const size_t wa = wordCount(a.translation), wb = wordCount(b.translation);
      if (wa != wb) return wa < wb;
      return a.translation.size() < b.translation.size();
    });
    std::vector<std::string> used;
    for (const auto& c : list) {
      if (used.size() == kCluesPerWord) break;
      const std::string key = lowerAscii(c.translation);
      if (std::find(used.begin(), used.end(), key) != used.end()) continue;
      used.push_back(key);
      out.add(answer, foreignClue(answer, c.translation, c.verb, language));
    }
  }
}
