#include "tools/builder/open_data/gcide.h"

#include <algorithm>
#include <unordered_map>

#include "import/answer_text.h"
#include "tools/builder/open_data/text.h"
#include "tools/builder/open_data/wordnet.h"

using namespace odtext;

namespace {

constexpr size_t kCluesPerAnswer = 3;

// What a usage label adds to a clue; nullptr for a label that drops the sense.
struct Label {
  const char* label;
  const char* suffix;
};
const Label kLabels[] = {
    {"Obs", nullptr},
    {"Obsoles", nullptr},
    {"Poetic", ", poetically"},
    {"Archaic", ", archaically"},
    {"Colloq", ", informally"},
    {"Slang", ", in slang"},
    {"Informal", ", informally"},
    {"Scot", ", in Scotland"},
    {"Brit", ", in Britain"},
};

bool isNumberedSense(std::string_view line, size_t& textAt) {
  size_t i = 0;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  if (i == 0 || line.substr(i, 2) != ". ") return false;
  textAt = i + 2;
  return true;
}

// A source tag on a line of its own, such as "[1913 Webster]" or "[PJC]".
bool isSourceLine(std::string_view line) {
  return line.size() >= 2 && line.front() == '[' && line.back() == ']' &&
         line.find('[', 1) == std::string_view::npos;
}

// The clue of one sense's text, or "" when the sense is to be left out.
std::string senseClue(std::string_view sense) {
  std::string suffix;
  // Labels apply before the markup goes.
  for (size_t open = sense.find('['); open != std::string_view::npos;
       open = sense.find('[', open + 1)) {
    const size_t close = sense.find(']', open);
    if (close == std::string_view::npos) break;
    const std::string_view label = sense.substr(open + 1, close - open - 1);
    for (const auto& l : kLabels) {
      if (label.find(l.label) == std::string_view::npos) continue;
      if (l.suffix == nullptr) return "";
      if (suffix.empty()) suffix = l.suffix;
    }
  }
  std::string text = gcideText(sense);
  const size_t citation = text.find(" --");
  if (citation != std::string::npos) text.resize(citation);
  std::string_view t = trimSpaces(text);
  // A leading field label: "(Bot.) A plant ..."
  if (!t.empty() && t.front() == '(') {
    const size_t close = t.find(')');
    if (close != std::string_view::npos && close < 24 &&
        t.substr(0, close).find('.') != std::string_view::npos) {
      t = trimSpaces(t.substr(close + 1));
    }
  }
  if (t.empty() || startsWith(t, "See ") || startsWith(t, "Same as")) return "";
  // "imp. of Run", "pl. of Era", "p. p. & imp. of Bind": a pointer to another form.
  const size_t of = t.find(" of ");
  if (of != std::string_view::npos && of < 24 && isAsciiLower(t.front()) &&
      t.substr(0, of).find('.') != std::string_view::npos) {
    return "";
  }
  std::string clue = glossClue(firstSentence(t));
  while (!clue.empty() && (clue.back() == '.' || clue.back() == ' ')) clue.pop_back();
  if (clue.empty()) return "";
  return cutAtWord(clue + suffix, 255);
}

}  // namespace

std::string gcideText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '}') continue;
    if (c != '[') {
      out += c;
      continue;
    }
    const size_t close = text.find(']', i);
    if (close == std::string_view::npos) break;
    const std::string_view inner = text.substr(i + 1, close - i - 1);
    i = close;
    if (inner.size() == 2 && isAsciiLetter(inner[1]) &&
        std::string_view("=^\"'`~.,-").find(inner[0]) != std::string_view::npos) {
      out += inner[1];
    } else if (inner == "ae" || inner == "oe" || inner == "AE" || inner == "OE") {
      out.append(inner);
    } else if (inner.size() == 3 && isAsciiLetter(inner[0]) && inner.substr(1) == "um") {
      out += inner[0];  // "[aum]": a with umlaut
    } else {
      // A note in brackets: drop it with the space before it.
      while (!out.empty() && out.back() == ' ') out.pop_back();
    }
  }
  return out;
}

bool isGcideArticleOf(std::string_view headword, std::string_view article) {
  const size_t slash = article.find(" \\");
  const size_t end = article.find('\n');
  if (slash == std::string_view::npos || slash > end) return false;
  return entryWord(article.substr(0, slash)) == entryWord(headword);
}

std::vector<std::string> gcideClues(std::string_view article, size_t limit) {
  std::vector<std::string> lines;
  forEachLine(article, [&](std::string_view line) { lines.emplace_back(line); });
  // The header: the first line and, while its brackets are open, the lines after it.
  size_t at = 0;
  int depth = 0;
  do {
    for (char c : lines[at]) depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    ++at;
  } while (at < lines.size() && depth > 0);
  std::vector<std::string> clues;
  bool numbered = false, unnumberedDone = false;
  std::string sense;
  const auto flush = [&] {
    if (!sense.empty() && clues.size() < limit) {
      std::string clue = senseClue(sense);
      if (!clue.empty() && std::find(clues.begin(), clues.end(), clue) == clues.end()) {
        clues.push_back(std::move(clue));
      }
    }
    sense.clear();
  };
  bool inSense = false;
  for (; at < lines.size(); ++at) {
    const std::string_view line = trimSpaces(lines[at]);
    size_t textAt = 0;
    if (isNumberedSense(line, textAt)) {
      flush();
      numbered = true;
      inSense = true;
      sense = std::string(line.substr(textAt));
      continue;
    }
    const bool source = isSourceLine(line) ||
                        (startsWith(line, "[") && (line.find("Webster") != std::string_view::npos ||
                                                   line.find("PJC") != std::string_view::npos));
    if (line.empty() || source || startsWith(line, "Note:") || startsWith(line, "Syn.")) {
      if (inSense) flush();
      inSense = false;
      if (!numbered && !sense.empty()) unnumberedDone = true;
      continue;
    }
    if (inSense) {
      sense += ' ';
      sense.append(line);
    } else if (!numbered && !unnumberedDone && sense.empty() && lines[at].size() > line.size() &&
               lines[at].size() - line.size() <= 3) {
      // The first definition of an article without numbered senses, at the sense indent.
      inSense = true;
      unnumberedDone = true;
      sense = std::string(line);
    }
  }
  flush();
  return clues;
}

void makeGcideClues(const DictdDatabase& gcide, const std::function<bool(std::string_view)>& known,
                    CluePairs& out) {
  std::unordered_map<std::string, size_t> perAnswer;
  forEachDictdArticle(gcide, [&](std::string_view headword, std::string_view article) {
    if (headword.find(' ') != std::string_view::npos || !isGcideArticleOf(headword, article))
      return;
    const std::string answer = entryWord(headword);
    if (answer.empty() || known(answer)) return;
    size_t& made = perAnswer[answer];
    if (made >= kCluesPerAnswer) return;
    for (const auto& clue : gcideClues(article, kCluesPerAnswer - made)) {
      out.add(headword, clue);
      ++made;
    }
  });
}
