#include "tools/builder/open_data/partials.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "import/answer_text.h"
#include "tools/builder/open_data/text.h"

using namespace odtext;

namespace {

constexpr size_t kMinWords = 2, kMaxWords = 4, kMinLetters = 3, kCluesPerAnswer = 8, kMaxHint = 28,
                 kMaxExampleWords = 8, kMaxExampleRun = 7;
// Partials of an example sentence rank after those of an expression of any length.
constexpr uint8_t kExampleRank = 16;

bool isPlainWord(std::string_view w) {
  if (w.empty() || !isAsciiLetter(w.front()) || !isAsciiLetter(w.back())) return false;
  return std::all_of(w.begin(), w.end(),
                     [](char c) { return isAsciiLetter(c) || c == '\'' || c == '-'; });
}

// A short abbreviation with its full stop, such as "St." or "Mt.".
bool isAbbreviation(std::string_view w) {
  return w.size() >= 3 && w.size() <= 4 && w.back() == '.' && w[0] >= 'A' && w[0] <= 'Z' &&
         std::all_of(w.begin(), w.end() - 1, isAsciiLetter);
}

}  // namespace

void addPartialClues(std::string_view phrase, std::string_view hint, CluePairs& out) {
  std::vector<std::string_view> words;
  std::vector<bool> fixed;  // abbreviations, which stay in every clue
  size_t at = 0;
  for (std::string_view w; !(w = nextToken(phrase, at)).empty();) {
    const bool abbreviation = isAbbreviation(w);
    if (!abbreviation && !isPlainWord(w)) return;
    words.push_back(w);
    fixed.push_back(abbreviation);
  }
  if (words.size() < kMinWords || words.size() > kMaxWords) return;
  const std::string tail = hint.empty() ? "'" : "' (" + std::string(hint) + ")";
  // The clue with words [from, to) as the blank, followed by `kept` ("'s").
  const auto add = [&](size_t from, size_t to, std::string_view answer, std::string_view kept) {
    std::string clue = "'";
    for (size_t i = 0; i < words.size(); ++i) {
      if (i >= from && i < to) {
        if (i == from) (clue += clue.size() > 1 ? " ___" : "___").append(kept);
        continue;
      }
      if (clue.size() > 1) clue += ' ';
      clue.append(words[i]);
    }
    const std::string entry = entryWord(answer);
    if (entry.size() < kMinLetters) return;
    const std::string text = capitalised(clue) + tail;
    // Dropped here rather than later, so that the cap below counts only usable clues.
    if (clueContainsEntry(text, entry)) return;
    out.add(answer, text);
  };
  for (size_t from = 0; from < words.size(); ++from) {
    for (size_t to = from + 1; to <= words.size(); ++to) {
      if (from == 0 && to == words.size()) continue;
      if (std::find(fixed.begin() + from, fixed.begin() + to, true) != fixed.begin() + to) break;
      std::string answer;
      for (size_t i = from; i < to; ++i) answer.append(words[i]);
      add(from, to, answer, "");
      // "Saint Elmo's fire": ELMO "'Saint ___'s fire'" as well as ELMOS "'Saint ___ fire'".
      const std::string_view last = words[to - 1];
      if (to == from + 1 && endsWith(last, "'s") && isPlainWord(last.substr(0, last.size() - 2))) {
        add(from, to, last.substr(0, last.size() - 2), "'s");
      }
    }
  }
}

std::string partialHint(std::string_view gloss) {
  std::string hint = glossClue(gloss);
  if (hint.empty() || hint.size() > kMaxHint || hint.find('(') != std::string::npos) return "";
  // The gloss's own first letter: "united States novelist" was "United States novelist".
  const size_t first = gloss.find_first_not_of(" (`'");
  if (first != std::string_view::npos && isAsciiLower(gloss[first])) {
    hint = lowerAscii(hint.substr(0, 1)) + hint.substr(1);
  }
  return hint;
}

std::vector<std::string_view> glossExamples(std::string_view gloss) {
  std::vector<std::string_view> examples;
  for (size_t open = gloss.find('"'); open != std::string_view::npos;) {
    const size_t close = gloss.find('"', open + 1);
    if (close == std::string_view::npos) break;
    examples.push_back(gloss.substr(open + 1, close - open - 1));
    open = gloss.find('"', close + 1);
  }
  return examples;
}

void addExamplePartialClues(std::string_view example, CluePairs& out) {
  example = trimSpaces(example);
  while (!example.empty() &&
         (example.back() == '.' || example.back() == '!' || example.back() == '?')) {
    example.remove_suffix(1);
  }
  std::vector<std::string_view> words;
  size_t at = 0;
  for (std::string_view w; !(w = nextToken(example, at)).empty();) words.push_back(w);
  if (words.size() < 3 || words.size() > kMaxExampleWords) return;
  // Lower-case words, contractions ("it's") and "I" ("I'm"); the letters count, not the
  // apostrophes.
  const auto isRunWord = [](std::string_view w) {
    if (w == "I" || startsWith(w, "I'")) w.remove_prefix(1);
    return !w.empty() && isAsciiLower(w.back()) &&
           std::all_of(w.begin(), w.end(), [](char c) { return isAsciiLower(c) || c == '\''; });
  };
  const auto letters = [](std::string_view w) {
    return static_cast<size_t>(std::count_if(w.begin(), w.end(), isAsciiLetter));
  };
  for (size_t from = 0; from + 1 < words.size(); ++from) {
    if ((!isRunWord(words[from]) && words[from] != "I") || !isRunWord(words[from + 1]) ||
        letters(words[from]) + letters(words[from + 1]) > kMaxExampleRun) {
      continue;
    }
    std::string clue = "'";
    for (size_t i = 0; i < words.size(); ++i) {
      if (i == from + 1) continue;
      if (clue.size() > 1) clue += ' ';
      clue += i == from ? std::string_view("___") : words[i];
    }
    const std::string answer = std::string(words[from]) + std::string(words[from + 1]);
    const std::string text = capitalised(clue) + "'";
    if (!clueContainsEntry(text, entryWord(answer))) out.add(answer, text);
  }
}

void makePartialClues(const WordNet& wordnet, const DictdDatabase* gcide, CluePairs& out) {
  CluePairs all;
  std::vector<uint8_t> wordsOf;  // the expression's word count, by clue of `all`
  const auto addExpression = [&](const std::string& phrase, std::string_view hint) {
    addPartialClues(phrase, hint, all);
    const auto words = static_cast<uint8_t>(std::count(phrase.begin(), phrase.end(), ' ') + 1);
    wordsOf.resize(all.size(), words);
  };
  for (const auto& synset : wordnet.synsets) {
    std::string hint;
    bool hinted = false;
    for (const auto word : synset.words) {
      if (word.find('_') == std::string_view::npos) continue;
      if (!hinted) {
        hint = partialHint(synset.gloss.substr(0, synset.gloss.find(';')));
        hinted = true;
      }
      addExpression(wordNetPhrase(word), hint);
    }
  }
  for (const auto& synset : wordnet.synsets) {
    for (const auto example : glossExamples(synset.gloss)) {
      addExamplePartialClues(example, all);
      wordsOf.resize(all.size(), kExampleRank);
    }
  }
  if (gcide != nullptr) {
    forEachDictdArticle(*gcide, [&](std::string_view headword, std::string_view) {
      if (headword.find(' ') == std::string_view::npos) return;
      std::string phrase(trimSpaces(headword));
      // A capital on the first word alone is the sentence's.
      if (!phrase.empty() && phrase[0] >= 'A' && phrase[0] <= 'Z' &&
          std::none_of(phrase.begin() + 1, phrase.end(),
                       [](char c) { return c >= 'A' && c <= 'Z'; })) {
        phrase[0] = static_cast<char>(phrase[0] - 'A' + 'a');
      }
      addExpression(phrase, "");
    });
  }
  // Per answer, the clues of the shortest expressions, in the order they were made.
  std::unordered_map<std::string, std::vector<uint32_t>> byAnswer;
  std::vector<std::string> answers;
  for (uint32_t i = 0; i < all.size(); ++i) {
    std::string key = entryWord(all.answer(i));
    auto& list = byAnswer[key];
    if (list.empty()) answers.push_back(std::move(key));
    list.push_back(i);
  }
  for (const auto& answer : answers) {
    auto& list = byAnswer[answer];
    std::stable_sort(list.begin(), list.end(),
                     [&](uint32_t a, uint32_t b) { return wordsOf[a] < wordsOf[b]; });
    std::vector<std::string_view> kept;
    for (size_t i = 0; i < list.size() && kept.size() < kCluesPerAnswer; ++i) {
      const std::string_view clue = all.clue(list[i]);
      if (std::find(kept.begin(), kept.end(), clue) != kept.end()) continue;
      kept.push_back(clue);
      out.add(all.answer(list[i]), clue);
    }
  }
}
