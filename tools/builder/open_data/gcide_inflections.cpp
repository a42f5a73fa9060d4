#include "tools/builder/open_data/gcide_inflections.h"

#include <algorithm>

#include "tools/builder/open_data/gcide.h"
#include "tools/builder/open_data/text.h"

using namespace odtext;

namespace {

constexpr size_t kCluesPerArticle = 3;

// The header of an article: its first line and, while its brackets are open, the lines after
// it, joined by spaces.
std::string headerOf(std::string_view article) {
  std::string header;
  int depth = 0;
  bool first = true, done = false;
  forEachLine(article, [&](std::string_view line) {
    if (done) return;
    if (!first && depth <= 0) {
      done = true;
      return;
    }
    first = false;
    for (char c : line) depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    if (!header.empty()) header += ' ';
    header.append(trimSpaces(line));
  });
  return header;
}

struct Label {
  const char* text;
  int pos;
  Inflection inflection;
};
const Label kLabels[] = {
    {"imp.", 1, Inflection::kPast},
    {"p. p.", 1, Inflection::kPast},
    {"p. pr.", 1, Inflection::kPresentParticiple},
    {"vb. n.", 1, Inflection::kPresentParticiple},
    {"pl.", 0, Inflection::kPlural},
    {"compar.", 2, Inflection::kComparative},
    {"superl.", 2, Inflection::kSuperlative},
};

}  // namespace

GcideForms gcideForms(std::string_view article) {
  GcideForms result;
  const std::string header = headerOf(article);
  // After the headword's "\Eke\" and its pronunciation.
  size_t at = header.find('\\');
  if (at == std::string::npos) return result;
  at = header.find('\\', at + 1);
  if (at == std::string::npos) return result;
  const std::string_view rest = std::string_view(header).substr(at + 1);
  int parens = 0;
  for (size_t i = 0; i < rest.size() && result.pos < 0; ++i) {
    // "(k[a^]n"t[~e]r)": the pronunciation, whose accent codes are no brackets.
    if (rest[i] == '(') {
      ++parens;
      continue;
    }
    if (rest[i] == ')') {
      if (parens > 0) --parens;
      continue;
    }
    if (parens > 0 || (i > 0 && isAsciiLetter(rest[i - 1]))) continue;
    if (startsWith(rest.substr(i), "n.")) {
      result.pos = 0;
    } else if (startsWith(rest.substr(i), "v. t.") || startsWith(rest.substr(i), "v. i.")) {
      result.pos = 1;
    } else if (startsWith(rest.substr(i), "a.")) {
      result.pos = 2;
    } else if (rest[i] == '[') {
      break;  // the part of speech comes before the brackets
    }
  }
  std::vector<Inflection> current;  // the inflections the forms that follow are
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == ';' || c == '[' || c == ']') {
      current.clear();
      continue;
    }
    if (c == '{') {
      const size_t close = rest.find('}', i);
      if (close == std::string_view::npos) break;
      const std::string form = lowerAscii(gcideText(rest.substr(i + 1, close - i - 1)));
      for (const Inflection inflection : current) result.forms.emplace_back(inflection, form);
      i = close;
      continue;
    }
    if (i > 0 && isAsciiLetter(rest[i - 1])) continue;
    for (const auto& label : kLabels) {
      const std::string_view text = label.text;
      // "[Compar. {Redder}": a label may open with a capital.
      if (lowerAscii(rest.substr(i, text.size())) != text) continue;
      // "imp. & p. p. {Eked}": the labels joined by "&" share the forms.
      if (std::find(current.begin(), current.end(), label.inflection) == current.end())
        current.push_back(label.inflection);
      i += text.size() - 1;
      break;
    }
  }
  return result;
}

void makeGcideInflectionClues(const DictdDatabase& gcide, const WordNet& wordnet,
                              const Inflector& inflector, const WordList& words, CluePairs& out) {
  static const std::vector<Inflection> kInflections[3] = {
      {Inflection::kPlural},
      {Inflection::kThirdPerson, Inflection::kPast, Inflection::kPresentParticiple},
      {Inflection::kComparative, Inflection::kSuperlative}};
  const WordKnown known = [&](std::string_view w, int pos) {
    return wordnet.senses[pos].count(w) > 0;
  };
  forEachDictdArticle(gcide, [&](std::string_view headword, std::string_view article) {
    if (headword.find(' ') != std::string_view::npos || !isGcideArticleOf(headword, article))
      return;
    const std::string word = lowerAscii(headword);
    if (word.size() < 3 || !std::all_of(word.begin(), word.end(), isAsciiLower)) return;
    const GcideForms forms = gcideForms(article);
    if (forms.pos < 0 || known(word, forms.pos)) return;
    std::vector<std::string> clues;
    for (const Inflection inflection : kInflections[forms.pos]) {
      std::vector<std::string> spellings;
      for (const auto& [listed, form] : forms.forms) {
        if (listed == inflection && form != word && words.contains(form)) spellings.push_back(form);
      }
      if (spellings.empty()) spellings = inflector.formsOf(word, inflection);
      if (spellings.empty()) continue;
      if (clues.empty()) clues = gcideClues(article, kCluesPerArticle);
      for (const auto& clue : clues) {
        const std::string inflected = inflectedGloss(clue, inflection, inflector, known);
        if (inflected.empty()) continue;
        for (const auto& spelling : spellings) out.add(spelling, inflected);
      }
    }
  });
}
