// Writes a deterministic clue-use TSV for the builder benchmark: a header line, then N uses
// (default 10,000,000) of about 400,000 answers with a skewed spread, clue texts that are mostly
// new but partly a few usual clues per answer or common clues shared between answers, the usual
// publishers, full dates, bare years and unknown dates, some explicit difficulties and theme
// entries with puzzle ids. Usage: make_clue_tsv [USES] > uses.tsv
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Adding a constant, xoring with a right shift and multiplying by an odd number can each be
// undone, so different inputs give different outputs. That keeps the clue seeds built in main
// distinct after mixing.
uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

struct Random {
  uint64_t state;
  // The mixed value is both the result and the next state, so the seed alone fixes the whole
  // sequence.
  uint64_t next() { return state = mix(state); }
  // Keeps the top 53 bits and divides by 2^53, so the result can be 0 but never 1. The answer
  // index in main needs that upper bound.
  double unit() { return static_cast<double>(next() >> 11) / 9007199254740992.0; }
  // n must not be 0, since it is the divisor.
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
};

std::vector<std::string> makeWords(size_t n) {
  static const char* const kSyllables[] = {
      "ba", "ce", "di", "fo", "gu", "ha", "je",  "ki", "lo", "mu", "na", "pe", "qui", "ro",
      "su", "ta", "ve", "wi", "xo", "yu", "za",  "an", "er", "in", "on", "ur", "st",  "th",
      "ch", "sh", "el", "ar", "or", "ly", "ing", "ed", "es", "al", "ic", "ous"};
  constexpr size_t kCount = sizeof kSyllables / sizeof kSyllables[0];
  Random r{42};
  std::vector<std::string> words;
  for (size_t i = 0; i < n; ++i) {
    std::string w;
    // With one to four syllables from a table of 40, short words come up repeatedly. Duplicates
    // stay in, so the list has exactly n entries.
    const size_t parts = 1 + r.below(4);
    for (size_t p = 0; p < parts; ++p) w += kSyllables[r.below(kCount)];
    words.push_back(w);
  }
  return words;
}

void appendClue(std::string& out, uint64_t seed, const std::vector<std::string>& words) {
  // A generator of its own makes the text depend only on the seed and the word list: the same seed
  // gives the same clue again, and the caller's sequence is not advanced by the clue's length.
  Random r{seed};
  const size_t n = 3 + r.below(7);
  for (size_t i = 0; i < n; ++i) {
    if (i > 0) out += ' ';
    std::string w = words[r.below(words.size())];
    // This changes a copy, not the shared list. The arithmetic holds because every syllable, and
    // so every word, starts with a lower-case ASCII letter.
    if (i == 0) w[0] = static_cast<char>(w[0] - 'a' + 'A');
    out += w;
  }
  if (r.below(12) == 0) out += '?';
}

}  // namespace

int main(int argc, char** argv) {
  const uint64_t uses = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
  constexpr size_t kAnswers = 400000, kCommonClues = 20000;
  const auto words = makeWords(20000);
  std::vector<std::string> answers;
  Random ar{7};
  for (size_t i = 0; i < kAnswers; ++i) {
    std::string a = words[ar.below(words.size())];
    if (ar.below(5) < 3) a += " " + words[ar.below(words.size())];
    if (ar.below(50) == 0) a += "\xC3\xA9";  // é, folded to E
    if (ar.below(2) == 0) {
      for (char& c : a) {
        // The range test leaves the two bytes of é alone, so the text stays valid UTF-8.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
    }
    answers.push_back(a);
  }
  static const char* const kPublishers[] = {"NYT", "NYT", "NYT", "NYT", "NY Times", "NYT", "LAT",
                                            "LAT", "LAT", "WSJ", "USA", "Nsd",      "CSy", "WaP",
                                            "unk", "Frb", "Ind", "AVC", "ZZZ",      "NYT"};
  constexpr size_t kPublisherCount = sizeof kPublishers / sizeof kPublishers[0];

  std::string out = "answer\tclue\tpublisher\tdate\tdifficulty\ttheme\tpuzzle\n";
  Random r{2024};
  for (uint64_t u = 0; u < uses; ++u) {
    const double x = r.unit();
    // Squaring crowds the uses towards low indexes: x = 0.5 gives 100000, so half of the uses fall
    // on the first quarter of the answers.
    const size_t answer = static_cast<size_t>(x * x * kAnswers);
    const std::string publisher = kPublishers[r.below(kPublisherCount)];
    const int year = 1995 + static_cast<int>(r.below(30));
    const int month = 1 + static_cast<int>(r.below(12));
    // Stopping at 28 makes the day valid in every month, February included.
    const int day = 1 + static_cast<int>(r.below(28));
    char date[16];
    const size_t dateKind = r.below(100);
    if (dateKind < 85) {
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
    } else if (dateKind < 93) {
      std::snprintf(date, sizeof date, "%04d", year);
    } else {
      date[0] = 0;
    }
    out += answers[answer];
    out += '\t';
    const size_t clueKind = r.below(100);
    if (clueKind < 45) {
      // Steps of 8 keep neighbouring answers' seeds apart. The highest seed here is 3199993, below
      // the range of the common clues, so the two kinds never share one.
      appendClue(out, mix(answer * 8 + r.below(2)), words);  // a usual clue of this answer
    } else if (clueKind < 50) {
      appendClue(out, mix(0xC0FFEE + r.below(kCommonClues)), words);  // shared between answers
    } else {
      appendClue(out, mix(u ^ 0x5EED0000000ull), words);
    }
    out += '\t';
    out += publisher;
    out += '\t';
    out += date;
    out += '\t';
    if (r.below(10) == 0) out += static_cast<char>('1' + r.below(6));
    out += '\t';
    const bool theme = r.below(16) == 0;
    out += theme ? '1' : '0';
    out += '\t';
    if (theme) {
      out += publisher;
      out += '-';
      out += date;
    }
    out += '\n';
    // Writing out at about 1 MiB keeps memory use independent of the number of uses; the remainder
    // is written after the loop.
    if (out.size() > (1 << 20)) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
