#include "tools/builder/open_data/foldoc.h"

#include "import/answer_text.h"
#include "tools/builder/open_data/text.h"
#include "tools/builder/open_data/wordnet.h"

using namespace odtext;

std::string foldocClue(std::string_view article) {
  std::string paragraph;
  bool done = false;
  forEachLine(article, [&](std::string_view line) {
    if (done) return;
    const std::string_view text = trimSpaces(line);
    if (text.empty()) {
      if (!paragraph.empty()) done = true;
      return;
    }
    if (line.size() == text.size() && paragraph.empty()) return;  // a headword line
    if (!paragraph.empty()) paragraph += ' ';
    paragraph.append(text);
  });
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

void makeFoldocClues(const DictdDatabase& foldoc,
                     const std::function<bool(std::string_view)>& known, CluePairs& out) {
  forEachDictdArticle(foldoc, [&](std::string_view headword, std::string_view article) {
    if (headword.find(' ') != std::string_view::npos) return;
    const std::string answer = entryWord(headword);
    if (answer.empty() || known(answer)) return;
    const std::string clue = foldocClue(article);
    if (!clue.empty()) out.add(answer, clue);
  });
}
