#include "tools/builder/open_data/acronyms.h"

#include <algorithm>
#include <unordered_map>

#include "import/answer_text.h"
#include "import/use_line.h"
#include "tools/builder/open_data/text.h"

using namespace odtext;

namespace {

constexpr size_t kMinLetters = 3, kCluesPerAnswer = 3;

// German words that V.E.R.A.'s German entries use and English ones do not.
bool isGermanWord(std::string_view w) {
  static const char* const kWords[] = {"fuer", "und",   "der",   "des", "dem", "zur",
                                       "zum",  "mit",   "von",   "bei", "im",  "ueber",
                                       "oder", "eines", "einer", "ein", "zu"};
  return std::find(std::begin(kWords), std::end(kWords), w) != std::end(kWords);
}

bool hasSmallLetter(std::string_view s) {
  return std::any_of(s.begin(), s.end(), isAsciiLower);
}

}  // namespace

std::string acronymExpansion(std::string_view article) {
  std::string joined;
  bool headword = true;
  forEachLine(article, [&](std::string_view line) {
    if (headword) {
      headword = false;
      return;
    }
    const std::string_view text = trimSpaces(line);
    if (text.empty()) return;
    if (!joined.empty()) joined += ' ';
    joined.append(text);
  });
  std::string_view t = trimSpaces(joined);
  if (t.find('?') != std::string_view::npos) return "";  // "??? European ...": not known
  // ', "S&ST"': another spelling of the acronym.
  if (!t.empty() && t.back() == '"') {
    const size_t open = t.rfind('"', t.size() - 2);
    if (open == std::string_view::npos) return "";
    t = trimSpaces(t.substr(0, open));
    if (!t.empty() && t.back() == ',') t = trimSpaces(t.substr(0, t.size() - 1));
  }
  // "(TZ, EST, USA)": the fields the acronym belongs to.
  if (!t.empty() && t.back() == ')') {
    const size_t open = t.rfind('(');
    if (open != std::string_view::npos && open > 0) t = trimSpaces(t.substr(0, open));
  }
  std::string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == ']') return "";  // a bracket closed that was not opened: the text is faulty
    if (t[i] != '[') {
      out += t[i];
      continue;
    }
    const size_t close = t.find_first_of("[]", i + 1);
    if (close == std::string_view::npos || t[close] != ']') return "";
    const std::string_view inner = t.substr(i + 1, close - i - 1);
    i = close;
    if (!startsWith(inner, "=") && hasSmallLetter(inner)) {
      out.append(inner);
    } else {
      while (!out.empty() && out.back() == ' ') out.pop_back();
    }
  }
  // Single spaces, also where a note was dropped.
  std::string clue;
  size_t at = 0;
  for (std::string_view w; !(w = nextToken(out, at)).empty();) {
    if (hasMixedCaseWord(w) || isGermanWord(w)) return "";
    if (!clue.empty()) clue += ' ';
    clue.append(w);
  }
  if (!hasSmallLetter(clue)) return "";
  return capitalised(clue);
}

void makeAcronymClues(const DictdDatabase& vera, CluePairs& out) {
  std::unordered_map<std::string, size_t> perAnswer;
  forEachDictdArticle(vera, [&](std::string_view headword, std::string_view article) {
    if (headword.size() < kMinLetters ||
        !std::all_of(headword.begin(), headword.end(), isAsciiLetter)) {
      return;
    }
    const std::string answer = entryWord(headword);
    size_t& made = perAnswer[answer];
    if (made >= kCluesPerAnswer) return;
    const std::string expansion = acronymExpansion(article);
    if (expansion.empty() || expansion.size() + 8 > kMaxTextBytes) return;
    out.add(answer, expansion + " (abbr.)");
    ++made;
  });
}
