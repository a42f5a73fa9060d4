#include "listing/format.h"

#include <algorithm>
#include <charconv>

#include "base/utf8.h"
#include "db/publishers.h"
#include "listing/colours.h"

namespace {

constexpr const char* kWeekdays[6] = {"Mo", "Tu", "We", "Th", "Fr", "Sa"};

// The row of the code "unk"; compared by index, as a count over millions of clues asks it.
bool isOtherSources(int publisher) {
  return publisher == kOtherSourcesIndex;
}

}  // namespace

long long countedUses(const std::vector<KeptClue>& working, int* counted) {
  long long total = 0;
  int counting = 0;
  for (const KeptClue& clue : working) {
    if (clue.yearCode() < 0) continue;
    if (clue.publisherIndex() != -1 && isOtherSources(clue.publisherIndex())) continue;
    total += clue.useCount();
    ++counting;
  }
  if (counted) *counted = counting;
  return total;
}

std::string totalSuffix(const UserSettings& settings, const std::vector<KeptClue>& working) {
  int counting = 0;
  const long long total = countedUses(working, &counting);
  if (counting < 2 || !settings.showTotalUsage) return {};
  return " (" + std::to_string(total) + ")";
}

std::string usageColumn(const KeptClue& clue) {
  if (clue.yearCode() < 0) return "    ";
  // The count right-aligned in four places (as "%4d" would write it), without the cost of
  // formatted printing: a long listing writes millions of them.
  char digits[24];
  const size_t n = static_cast<size_t>(
      std::to_chars(digits, digits + sizeof digits, clue.useCount()).ptr - digits);
  std::string text(n < 4 ? 4 - n : 0, ' ');
  text.append(digits, n);
  return text;
}

std::string difficultyColumn(const KeptClue& clue) {
  // Without a use there is no average (the division would give no number): shown as no data.
  if (!hasDifficulty(clue)) return "    ";
  const float j =
      static_cast<float>(clue.difficultySum()) / static_cast<float>(clue.useCount()) - 1.0f;
  if (j < 0) return "    ";
  // Averages of 6.5 and more (only from damaged or wrapped sums) show as Saturday, marked
  // harder, rather than running past the weekday table.
  const int k = std::min(static_cast<int>(static_cast<double>(j) + 0.5), 5);
  const float below = static_cast<float>(k) - j;
  const float above = j - static_cast<float>(k);
  const char* mark = " ";
  if (static_cast<double>(below) > 1.0 / 6.0) {
    mark = "-";
  } else if (static_cast<double>(above) > 1.0 / 6.0) {
    mark = "+";
  }
  return std::string(" ") + kWeekdays[k] + mark;
}

std::string publisherColumn(const KeptClue& clue) {
  if (clue.yearCode() < 0) return "    ";
  if (clue.publisherIndex() == -1) return "  >1";
  if (isOtherSources(clue.publisherIndex())) return "    ";
  return " " + std::string(publisherCode(clue.publisherIndex()));
}

std::string yearColumn(const KeptClue& clue) {
  if (clue.yearCode() < 0) return "   ";
  const int year = clue.yearCode() % 100;  // two digits, as " %02d" writes them
  return {' ', static_cast<char>('0' + year / 10), static_cast<char>('0' + year % 10)};
}

std::vector<std::string_view> otherAnswers(ClueDatabase& db, const UserSettings& settings,
                                           const KeptClue& clue, std::string_view word) {
  std::vector<std::string_view> answers;
  forEachOtherAnswer(db, settings, db.clueAnswers(clue.clueIndex()), word,
                     [&](std::string_view answer) { answers.push_back(answer); });
  return answers;
}

namespace {

void appendTrickiness(const ClueDatabase& db, const UserSettings& settings,
                      const AnswerList& answers, std::string_view word, std::string& text) {
  forEachOtherAnswer(db, settings, answers, word, [&](std::string_view answer) {
    text += ' ';
    appendUtf8FromEither(text, answer);
  });
}

// The same text from the answers of clue k of `gathered`, those of the word's length.
void appendGathered(const SameLengthAnswers& gathered, size_t k, std::string_view word,
                    std::string& text) {
  forEachGatheredOther(gathered, k, word, [&](std::string_view answer) {
    text += ' ';
    appendUtf8FromEither(text, answer);
  });
}

}  // namespace

std::string trickinessColumn(ClueDatabase& db, const UserSettings& settings, const KeptClue& clue,
                             std::string_view word) {
  std::string text;
  appendTrickiness(db, settings, db.clueAnswers(clue.clueIndex()), word, text);
  return text;
}

std::string_view clueColour(const UserSettings& settings, const KeptClue& clue) {
  const int publisher = clue.publisherIndex();
  if (publisher < 0 || publisher >= kSettingsPublishers) return colour::blue;
  // A value other than Orange or Turquoise (only from a damaged settings file) is shown as None.
  switch (settings.publisherColor[publisher]) {
    case Orange:
      return colour::orange;
    case Turquoise:
      return colour::mediumAquamarine;
    default:
      return colour::blue;
  }
}

bool anyColumnShown(const UserSettings& settings) {
  return settings.showUsage || settings.showDifficulty || settings.showPublisher ||
         settings.showYear || settings.showClue || settings.showTrickiness;
}

void writeWord(ListingContext& context, std::string_view word, const std::vector<KeptClue>& working,
               const std::vector<KeptClue>& cut, const SameLengthAnswers* sameLength) {
  const UserSettings& settings = context.settings;
  ResultSink& sink = context.sink;
  if (cut.empty()) return;
  const SameLengthAnswers* gathered =
      sameLength && sameLength->clueCount() == cut.size() ? sameLength : nullptr;
  context.gatheredAnswers = gathered;
  sink.wordListed(context, word, working, cut);
  context.gatheredAnswers = nullptr;
  if (context.plan.wordsOnly) return;
  const std::string suffix = totalSuffix(settings, working);
  const std::string heading = utf8FromEither(word) + suffix;
  // As wide as the heading: one place for each character.
  const std::string indent(utf8Length(heading), ' ');
  const bool allTheme = std::all_of(working.begin(), working.end(),
                                    [](const KeptClue& clue) { return clue.isThemeEntry(); });
  const bool columns = anyColumnShown(settings);
  for (size_t i = 0; i < cut.size(); ++i) {
    const KeptClue& clue = cut[i];
    if (i == 0) {
      sink.appendStyled(heading, colour::black, allTheme);
    } else {
      sink.appendStyled(indent, colour::black, true);
    }
    const bool italic = clue.isThemeEntry();
    if (settings.showUsage) sink.appendStyled(usageColumn(clue), colour::darkOrchid, italic);
    if (settings.showDifficulty) sink.appendStyled(difficultyColumn(clue), colour::red, italic);
    if (settings.showPublisher) {
      sink.appendStyled(publisherColumn(clue), colour::darkGreen, italic);
    }
    if (settings.showYear) sink.appendStyled(yearColumn(clue), colour::black, italic);
    if (settings.showClue || settings.showTrickiness) {
      // Where the answers were gathered, the clue was read with them.
      const ClueView stored = gathered ? ClueView{gathered->textOf(i), AnswerList()}
                                       : context.db.clue(clue.clueIndex());
      // One string per thread for the two columns: a long listing writes millions of them.
      thread_local std::string column;
      if (settings.showClue) {
        column.assign(1, ' ');
        appendUtf8FromEither(column, stored.text);
        sink.appendStyled(column, clueColour(settings, clue), italic);
      }
      if (settings.showTrickiness) {
        column.clear();
        if (gathered) {
          appendGathered(*gathered, i, word, column);
        } else {
          appendTrickiness(context.db, settings, stored.answers, word, column);
        }
        sink.appendStyled(column, colour::magenta, italic);
      }
    }
    if (i == 0 && !columns) return;
    sink.lineBreak();
  }
}

// Follows writeWord: with the clue or the trickiness column shown, every line reads its clue.
std::vector<uint32_t> cluesWritten(const UserSettings& settings, const std::vector<KeptClue>& cut) {
  std::vector<uint32_t> read;
  if (!settings.showClue && !settings.showTrickiness) return read;
  for (const KeptClue& clue : cut) read.push_back(clue.clueIndex());
  return read;
}
