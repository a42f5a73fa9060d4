#include "tools/builder/open_data/jargon.h"

#include "import/answer_text.h"
#include "tools/builder/open_data/text.h"
#include "tools/builder/open_data/wordnet.h"

using namespace odtext;

std::string jargonClue(std::string_view article) {
  std::string paragraph = firstIndentedParagraph(article, 4);
  std::string_view t = paragraph;
  if (startsWith(t, "(")) return "";  // "(var.: synch)"
  if (startsWith(t, "[")) {
    const size_t close = t.find(']');
    if (close == std::string_view::npos) return "";
    t = trimSpaces(t.substr(close + 1));
  }
  // "1. n. ", "interj. "
  size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  if (digits > 0 && t.substr(digits, 2) == ". ") t = t.substr(digits + 2);
  for (const char* pos : {"n. ", "v. ", "vi. ", "vt. ", "adj. ", "adv. ", "interj. ", "excl. "}) {
    if (startsWith(t, pos)) t = t.substr(std::string_view(pos).size());
  }
  std::string plain;
  for (char c : t) {
    if (c != '{' && c != '}') plain += c;
  }
  const std::string_view sentence = firstSentence(plain);
  if (startsWith(sentence, "See ") || startsWith(sentence, "Same as ")) return "";
  return glossClue(sentence);
}

void makeJargonClues(const DictdDatabase& jargon,
                     const std::function<bool(std::string_view)>& known, CluePairs& out) {
  forEachDictdArticle(jargon, [&](std::string_view headword, std::string_view article) {
    if (headword.find(' ') != std::string_view::npos) return;
    const std::string answer = entryWord(headword);
    if (answer.empty() || known(answer)) return;
    const std::string clue = jargonClue(article);
    if (!clue.empty()) out.add(answer, clue);
  });
}
