#include "tools/builder/open_data/foldoc.h"

#include <algorithm>
#include <unordered_map>

#include "import/answer_text.h"
#include "tools/builder/open_data/text.h"
#include "tools/builder/open_data/wordnet.h"

using namespace odtext;

namespace {

constexpr size_t kCluesPerAbbreviation = 3;

}  // namespace

std::string foldocClue(std::string_view article) {
  // The definition: the first indented paragraph, after the unindented headword lines.
  const std::string paragraph = firstIndentedParagraph(article, 1);
  std::string_view t = paragraph;
  while (startsWith(t, "<")) {
    const size_t close = t.find('>');
    if (close == std::string_view::npos) return "";
    t = trimSpaces(t.substr(close + 1));
  }
  // "/kop'ee-left/": a pronunciation
  if (startsWith(t, "/")) {
    const size_t close = t.find('/', 1);
    if (close != std::string_view::npos) t = trimSpaces(t.substr(close + 1));
  }
  // "(BBC) The non-commercial ...": the headword's own abbreviation
  if (startsWith(t, "(")) {
    const size_t close = t.find(')');
    if (close != std::string_view::npos && close < 16) t = trimSpaces(t.substr(close + 1));
  }
  // "1. Application Software Installation Server." of a list of meanings
  size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  if (digits > 0 && t.substr(digits, 2) == ". ") t = t.substr(digits + 2);
  std::string plain;
  for (char c : t) {
    if (c != '{' && c != '}') plain += c;
  }
  const std::string_view sentence = firstSentence(plain);
  if (startsWith(sentence, "See ") || startsWith(sentence, "Same as ")) return "";
  return glossClue(sentence);
}

std::string foldocAbbreviation(std::string_view article) {
  const size_t lineEnd = article.find('\n');
  if (lineEnd == std::string_view::npos ||
      article.substr(0, lineEnd).find(' ') == std::string_view::npos) {
    return "";
  }
  // The first indented line after the headword's lines.
  std::string_view line;
  for (size_t at = lineEnd + 1; at < article.size();) {
    size_t end = article.find('\n', at);
    if (end == std::string_view::npos) end = article.size();
    const std::string_view l = article.substr(at, end - at);
    at = end + 1;
    if (!l.empty() && isSpace(l[0]) && !trimSpaces(l).empty()) {
      line = trimSpaces(l);
      break;
    }
  }
  while (startsWith(line, "<")) {
    const size_t close = line.find('>');
    if (close == std::string_view::npos) return "";
    line = trimSpaces(line.substr(close + 1));
  }
  const size_t close = line.find(')');
  if (!startsWith(line, "(") || close == std::string_view::npos || close < 4 || close > 9) {
    return "";
  }
  const std::string_view abbreviation = line.substr(1, close - 1);
  if (!std::all_of(abbreviation.begin(), abbreviation.end(),
                   [](char c) { return c >= 'A' && c <= 'Z'; })) {
    return "";
  }
  return std::string(abbreviation);
}

void makeFoldocClues(const DictdDatabase& foldoc,
                     const std::function<bool(std::string_view)>& known, CluePairs& out) {
  std::unordered_map<std::string, size_t> abbreviations;
  forEachDictdArticle(foldoc, [&](std::string_view headword, std::string_view article) {
    const std::string abbreviation = foldocAbbreviation(article);
    const std::string_view written = trimSpaces(article.substr(0, article.find('\n')));
    // "Conference On DAta SYstems Languages" marks the letters it takes: it reads badly.
    if (!abbreviation.empty() && !hasMixedCaseWord(written) &&
        ++abbreviations[abbreviation] <= kCluesPerAbbreviation) {
      out.add(abbreviation, capitalised(written) + " (abbr.)");
    }
    if (headword.find(' ') != std::string_view::npos) return;
    const std::string answer = entryWord(headword);
    if (answer.empty() || known(answer)) return;
    const std::string clue = foldocClue(article);
    if (!clue.empty()) out.add(answer, clue);
  });
}
