#include "listing/record_sinks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/utf8.h"
#include "db/publishers.h"
#include "listing/format.h"
#include "listing/list_entry.h"

namespace {

// A number with at most four significant digits: the averages of uses rated 1 to 6.
std::string shortNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

std::string trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

// The average the difficulty column rounds, as the listing computes it.
float averageDay(const KeptClue& clue) {
  return static_cast<float>(clue.difficultySum()) / static_cast<float>(clue.useCount());
}

}  // namespace

void RecordsSink::appendStyled(std::string_view text, std::string_view, bool) {
  if (!quip_ || lineOpen_) return;
  lineStarts_.emplace_back(text);
  lineOpen_ = true;
}

void RecordsSink::lineBreak() {
  lineOpen_ = false;
}

void RecordsSink::clear() {
  quip_ = lineOpen_ = false;
  lineStarts_.clear();
}

void RecordsSink::quipFollows() {
  clear();
  quip_ = true;
}

void RecordsSink::finish() {
  if (quip_) {
    // The first line is the letter count; each further line starts with its piece, padded.
    out_ << "{\"quip\": [";
    for (size_t i = 1; i < lineStarts_.size(); ++i) {
      out_ << (i > 1 ? ", " : "") << jsonString(trimmed(lineStarts_[i]));
    }
    out_ << "]}\n";
  }
  clear();
}

void RecordsSink::wordListed(ListingContext& context, std::string_view word,
                             const std::vector<KeptClue>&, const std::vector<KeptClue>& cut) {
  const SameLengthAnswers* gathered = context.gatheredAnswers;
  std::vector<std::string_view> others;
  for (size_t i = 0; i < cut.size(); ++i) {
    const KeptClue& clue = cut[i];
    const std::string day = trimmed(difficultyColumn(clue));
    const int publisher = clue.publisherIndex();
    out_ << "{\"entry\": " << jsonString(word) << ", \"clue\": "
         << jsonString(gathered ? gathered->textOf(i) : context.db.clueText(clue.clueIndex()))
         << ", \"uses\": " << clue.useCount()
         << ", \"difficulty\": " << (hasDifficulty(clue) ? shortNumber(averageDay(clue)) : "null")
         << ", \"day\": " << (day.empty() ? "null" : jsonString(day))
         << ", \"publisher\": " << (publisher == -1 ? "null" : jsonString(publisherCode(publisher)))
         << ", \"year\": "
         << (clue.yearCode() < 0 ? "null" : std::to_string(1900 + clue.yearCode()))
         << ", \"theme\": " << (clue.isThemeEntry() ? "true" : "false") << ", \"others\": [";
    if (gathered) {
      others.clear();
      forEachGatheredOther(*gathered, i, word,
                           [&](std::string_view answer) { others.push_back(answer); });
    } else {
      others = otherAnswers(context.db, context.settings, clue, word);
    }
    for (size_t i = 0; i < others.size(); ++i) out_ << (i > 0 ? ", " : "") << jsonString(others[i]);
    out_ << "]}\n";
  }
}

void WordLinesSink::emit(long long uses, std::string_view line) {
  if (byUses_) {
    lines_.emplace_back(uses, std::string(line));
  } else {
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
  }
}

void WordLinesSink::finish() {
  std::stable_sort(lines_.begin(), lines_.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [uses, line] : lines_) out_ << line;
  lines_.clear();
}

namespace {

// Append `value` in decimal, and with `decimals` places as "%.*f" writes it, without the cost of
// formatted printing: a word list of the whole database writes a million lines.
template <typename Number>
void appendNumber(std::string& line, Number value) {
  char digits[32];
  line.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}
void appendFixed(std::string& line, double value, int decimals) {
  char digits[64];
  line.append(
      digits,
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr);
}

}  // namespace

void WordsSink::wordListed(ListingContext&, std::string_view word,
                           const std::vector<KeptClue>& working, const std::vector<KeptClue>& cut) {
  const long long uses = countedUses(working);
  int latest = -1;
  long long daySum = 0, dayUses = 0;
  for (const KeptClue& clue : working) {
    latest = std::max(latest, static_cast<int>(clue.yearCode()));
    if (!hasDifficulty(clue)) continue;
    daySum += clue.difficultySum();
    dayUses += clue.useCount();
  }
  std::string& line = line_;
  line = utf8FromEither(word);
  line += '\t';
  appendNumber(line, uses);
  line += '\t';
  appendNumber(line, cut.size());
  line += '\t';
  if (latest >= 0) appendNumber(line, 1900 + latest);
  line += '\t';
  if (dayUses > 0) {
    appendFixed(line, static_cast<double>(daySum) / static_cast<double>(dayUses), 2);
  }
  line += '\n';
  emit(uses, line);
}

int wordListScore(long long uses) {
  // The least use counts of the scores 2 to 100: score 1 + k from 10^(k / 25) - 1 uses on. Kept
  // as whole numbers, so that a count at a step (9, 99, ...) is never scored below it by a
  // rounding of the logarithm.
  static const std::array<long long, 99> kLeastUses = [] {
    std::array<long long, 99> least{};
    for (int k = 1; k <= 99; ++k) {
      least[k - 1] = static_cast<long long>(std::ceil(std::pow(10.0, k / 25.0))) - 1;
    }
    return least;
  }();
  return 1 + static_cast<int>(std::upper_bound(kLeastUses.begin(), kLeastUses.end(), uses) -
                              kLeastUses.begin());
}

void WordListSink::wordListed(ListingContext&, std::string_view word,
                              const std::vector<KeptClue>& working, const std::vector<KeptClue>&) {
  const long long uses = countedUses(working);
  const int score = wordListScore(uses);
  if (score < minScore_) return;
  std::string& line = line_;
  line = utf8FromEither(word);
  line += ';';
  appendNumber(line, score);
  line += '\n';
  emit(uses, line);
}
