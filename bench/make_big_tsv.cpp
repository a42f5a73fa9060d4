// Writes the large benchmark database's input, deterministically: OUTDIR/uses.tsv, clue uses in
// wordlode-build's format that aggregate to exactly 8,000,000 records over 1,000,000 entries and
// 4,000,000 clue texts, and OUTDIR/words.txt, the same entry words one per line in byte order.
// Entries are crossword-like words of 3 to 21 letters, long ones phrases run together (written
// with spaces and mixed case in the uses, as sources print them). A few entries have thousands
// of clues (ERA has the most), most have one to five; MANED is an entry. A clue text is shared
// by 1 to 50 entries. The lines come in shuffled order, as uses gathered over years would.
// Usage: make_big_tsv OUTDIR [ENTRIES RECORDS TEXTS]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

uint64_t mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

struct Random {
  uint64_t state;
  uint64_t next() { return state = mix(state); }
  double unit() { return static_cast<double>((next() >> 11) + 1) / 9007199254740993.0; }
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
  template <typename T>
  void shuffle(std::vector<T>& v) {
    for (size_t i = v.size(); i > 1; --i) std::swap(v[i - 1], v[below(i)]);
  }
};

// Picks an index by weight.
size_t pick(Random& r, const std::vector<double>& cumulative) {
  const double x = r.unit() * cumulative.back();
  return static_cast<size_t>(std::lower_bound(cumulative.begin(), cumulative.end(), x) -
                             cumulative.begin());
}

std::vector<double> cumulate(std::vector<double> weights) {
  for (size_t i = 1; i < weights.size(); ++i) weights[i] += weights[i - 1];
  return weights;
}

const char* const kOnsets[] = {"b",  "c",  "d",  "f",  "g",  "h",  "j",  "k",  "l",  "m",
                               "n",  "p",  "r",  "s",  "t",  "v",  "w",  "z",  "br", "cr",
                               "dr", "gr", "pr", "tr", "st", "sp", "sl", "pl", "bl", "cl",
                               "ch", "sh", "th", "wh", "qu", "",   "",   ""};
const char* const kVowels[] = {"a",  "e",  "i",  "o",  "u",  "a",  "e",  "o",  "i", "y",
                               "ea", "ai", "oo", "ie", "ou", "ee", "oa", "au", "a", "e"};
const char* const kCodas[] = {"",  "",   "",   "",   "n",  "r",  "s", "t", "l",  "d",
                              "m", "ng", "st", "nd", "rt", "ck", "x", "p", "th", "sh"};

template <size_t N>
const char* any(Random& r, const char* const (&list)[N]) {
  return list[r.below(N)];
}

// A pronounceable lower-case word of about `length` letters.
std::string syllables(Random& r, size_t length) {
  std::string w;
  while (w.size() < length) {
    w += any(r, kOnsets);
    w += any(r, kVowels);
    if (r.below(3) == 0) w += any(r, kCodas);
  }
  w.resize(length);
  return w;
}

// An answer as a source prints it: words with spaces, in one of three cases.
std::string printed(Random& r, const std::vector<std::string>& words) {
  std::string out;
  const size_t style = r.below(3);  // 0 upper, 1 lower, 2 capitalised
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    for (size_t k = 0; k < words[i].size(); ++k) {
      const char c = words[i][k];
      out += style == 0 || (style == 2 && k == 0) ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  return out;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(c - 'a' + 'A');
  return s;
}

struct Entry {
  std::string word;    // the entry word (A-Z)
  std::string answer;  // as printed in the uses
};

std::vector<Entry> makeEntries(Random& r, size_t count) {
  // Answer lengths 3 to 21, shaped like a crossword word list: most 4-8, 15 common (a grid's
  // width), long ones rare.
  const std::vector<double> byLength = {6,   12, 14, 13,  12, 10,  8,   6,   4,  3,
                                        2.5, 2,  3,  1.2, 1,  0.8, 0.6, 0.5, 0.4};
  const std::vector<double> lengths = cumulate(byLength);
  std::vector<Entry> entries;
  std::unordered_set<std::string> seen;
  seen.reserve(count * 2);
  for (const char* fixed : {"ERA", "MANED", "ORE", "ALE", "AREA", "SEALION"}) {
    seen.insert(fixed);
    entries.push_back({fixed, fixed});
  }
  entries[5].answer = "sea lion";
  while (entries.size() < count) {
    const size_t length = 3 + pick(r, lengths);
    std::vector<std::string> words;
    if (length >= 10 && r.below(10) < 7) {
      // A phrase of two to four words, run together in the entry.
      size_t left = length;
      while (left > 0) {
        size_t w = left <= 7 ? left : 2 + r.below(std::min<size_t>(6, left - 2));
        if (left - w == 1) ++w;
        words.push_back(syllables(r, w));
        left -= w;
      }
    } else {
      words.push_back(syllables(r, length));
    }
    std::string word;
    for (const auto& w : words) word += upper(w);
    if (!seen.insert(word).second) continue;
    entries.push_back({word, words.size() > 1 || r.below(4) == 0 ? printed(r, words) : word});
  }
  return entries;
}

// Records per entry, adding up to `records`: most entries have one to five; a tail of a fifth
// of them has six to thousands, the shortest words the most, ERA first and MANED among them.
std::vector<uint32_t> recordCounts(Random& r, const std::vector<Entry>& entries, size_t records) {
  const size_t n = entries.size();
  std::vector<uint32_t> counts(n);
  const std::vector<double> light = cumulate({35, 25, 18, 12, 10});
  for (auto& c : counts) c = static_cast<uint32_t>(1 + pick(r, light));

  // Heaviness: the shorter the word the likelier; fixed words at fixed ranks.
  std::vector<std::pair<double, uint32_t>> order(n);
  for (uint32_t i = 0; i < n; ++i) order[i] = {entries[i].word.size() + 6 * r.unit(), i};
  order[0].first = -2;   // ERA
  order[1].first = 0.2;  // MANED, a few dozen clues
  std::sort(order.begin(), order.end());
  const size_t heavy = n / 5;
  std::vector<uint32_t> rankOf(heavy);
  for (size_t k = 0; k < heavy; ++k) rankOf[k] = order[k].second;
  std::swap(*std::find(rankOf.begin(), rankOf.end(), 1u),
            rankOf[std::min<size_t>(heavy - 1, heavy / 10)]);

  size_t lightSum = 0;
  for (size_t k = heavy; k < n; ++k) lightSum += counts[order[k].second];
  // The tail 6 + K (rank + 1)^-0.49, with K found by bisection to fill the rest.
  const auto tailSum = [&](double k) {
    size_t s = 0;
    for (size_t rank = 0; rank < heavy; ++rank) {
      s += 6 + static_cast<size_t>(k * std::pow(static_cast<double>(rank + 1), -0.49));
    }
    return s;
  };
  const size_t want = records > lightSum ? records - lightSum : 0;
  double lo = 0, hi = 1e6;
  for (int it = 0; it < 60; ++it) {
    const double mid = (lo + hi) / 2;
    (tailSum(mid) < want ? lo : hi) = mid;
  }
  size_t total = lightSum;
  for (size_t rank = 0; rank < heavy; ++rank) {
    const uint32_t c =
        6 + static_cast<uint32_t>(lo * std::pow(static_cast<double>(rank + 1), -0.49));
    counts[rankOf[rank]] = c;
    total += c;
  }
  // Rounding leaves a few short: one more record each for the heaviest.
  for (size_t rank = 0; total < records; rank = (rank + 1) % heavy, ++total) {
    ++counts[rankOf[rank]];
  }
  return counts;
}

// Uses (records) per clue text, 1 to 50, adding up to `records`: heavily skewed, most texts once.
std::vector<uint8_t> textSlots(Random& r, size_t texts, size_t records) {
  std::vector<double> weight(texts);
  for (auto& w : weight) w = std::pow(r.unit(), -1.1) - 1;
  const auto extra = [&](double k) {
    size_t s = 0;
    for (double w : weight) s += std::min<size_t>(49, static_cast<size_t>(k * w));
    return s;
  };
  const size_t want = records - texts;
  double lo = 0, hi = 100;
  for (int it = 0; it < 60; ++it) {
    const double mid = (lo + hi) / 2;
    (extra(mid) < want ? lo : hi) = mid;
  }
  std::vector<uint8_t> slots(texts);
  size_t total = 0;
  for (size_t t = 0; t < texts; ++t) {
    slots[t] = static_cast<uint8_t>(1 + std::min<size_t>(49, static_cast<size_t>(lo * weight[t])));
    total += slots[t];
  }
  for (size_t t = 0; total < records; t = (t + 1) % texts) {
    if (slots[t] < 50) ++slots[t], ++total;
  }
  return slots;
}

// Clue words: a vocabulary whose two words at fixed places (first and last) name the text, so
// distinct numbers give distinct texts, with common small words between them.
struct ClueWords {
  std::vector<std::string> vocabulary;  // 4096 distinct words
  std::vector<std::string> fillers;

  explicit ClueWords(Random& r) {
    std::unordered_set<std::string> seen;
    while (vocabulary.size() < 4096) {
      std::string w = syllables(r, 3 + r.below(7));
      if (seen.insert(w).second) vocabulary.push_back(w);
    }
    fillers = {"of",     "the",   "a",     "in",   "for",  "to",    "on",     "with",  "river",
               "period", "time",  "big",   "old",  "city", "star",  "famous", "early", "kind",
               "after",  "about", "sound", "once", "___",  "maybe", "say",    "or",    "brief"};
  }

  std::string text(uint32_t t) const {
    Random r{mix(t ^ 0xC1DE)};
    std::string out = vocabulary[t % 4096];
    out[0] = static_cast<char>(out[0] - 'a' + 'A');
    for (size_t k = r.below(6); k > 0; --k) {
      out += ' ';
      out += r.below(3) == 0 ? vocabulary[r.below(4096)] : fillers[r.below(fillers.size())];
    }
    out += ' ';
    out += vocabulary[(t / 4096) % 4096];
    if (r.below(12) == 0) out += '?';
    return out;
  }
};

struct Record {
  uint32_t entry;
  uint32_t text;
  uint8_t publisher;
  uint8_t theme;
  uint8_t uses;
};

// Publisher codes and names as sources write them, with their shares of the records. The
// Thesaurus (ZZZ) stands for a few; "unk" for sources without one.
const char* const kPublisherFields[] = {"NYT", "LAT", "WSJ", "USA", "Nsd", "CSy",
                                        "WaP", "unk", "Frb", "Ind", "AVC", "ZZZ",
                                        "NYS", "ACP", "Vel", "KZQ", "Scr", "NY*"};
constexpr size_t kPublishers = sizeof kPublisherFields / sizeof kPublisherFields[0];

bool writeFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 5) {
    std::fputs("usage: make_big_tsv OUTDIR [ENTRIES RECORDS TEXTS]\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  const size_t entryCount = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1000000;
  const size_t recordCount = argc > 2 ? std::strtoull(argv[3], nullptr, 10) : 8000000;
  const size_t textCount = argc > 2 ? std::strtoull(argv[4], nullptr, 10) : 4000000;
  if (entryCount < 10 || recordCount < 2 * entryCount || textCount > recordCount ||
      textCount > 4096u * 4096u) {
    std::fputs("make_big_tsv: need ENTRIES >= 10, RECORDS >= 2 ENTRIES, TEXTS <= RECORDS\n",
               stderr);
    return 2;
  }

  Random r{20250101};
  const std::vector<Entry> entries = makeEntries(r, entryCount);
  const std::vector<uint32_t> counts = recordCounts(r, entries, recordCount);
  const std::vector<uint8_t> slots = textSlots(r, textCount, recordCount);

  // Deal the texts' slots out to the entries' records at random.
  std::vector<uint32_t> dealt;
  dealt.reserve(recordCount);
  for (uint32_t t = 0; t < textCount; ++t) dealt.insert(dealt.end(), slots[t], t);
  r.shuffle(dealt);

  const std::vector<double> publisherShare =
      cumulate({30, 14, 9, 7, 6, 5, 5, 4, 3, 3, 3, 2, 2, 1, 1, 1, 1, 3});
  std::vector<Record> records;
  records.reserve(recordCount);
  const std::vector<double> useShare = cumulate({85, 9, 3, 1, 1, 0.5, 0.5});
  size_t next = 0;
  for (uint32_t e = 0; e < entries.size(); ++e) {
    const size_t first = records.size();
    for (uint32_t k = 0; k < counts[e]; ++k) {
      Record rec{e, dealt[next++], static_cast<uint8_t>(pick(r, publisherShare)),
                 static_cast<uint8_t>(r.below(16) == 0),
                 static_cast<uint8_t>(1 + pick(r, useShare))};
      records.push_back(rec);
    }
    // The same text twice for one entry must differ in publisher or theme mark to stay two
    // records: walk each run of one text and give its members distinct pairs.
    std::sort(records.begin() + first, records.end(),
              [](const Record& a, const Record& b) { return a.text < b.text; });
    for (size_t i = first; i < records.size();) {
      size_t j = i + 1;
      while (j < records.size() && records[j].text == records[i].text) ++j;
      for (size_t k = i + 1; k < j; ++k) {
        const size_t pair = (records[i].publisher + (k - i)) % (2 * kPublishers);
        records[k].publisher = static_cast<uint8_t>(pair % kPublishers);
        records[k].theme = static_cast<uint8_t>((records[i].theme + pair / kPublishers) % 2);
      }
      i = j;
    }
  }

  // One line per use, in shuffled order.
  std::vector<uint32_t> lines;
  for (uint32_t i = 0; i < records.size(); ++i) lines.insert(lines.end(), records[i].uses, i);
  r.shuffle(lines);

  const ClueWords clueWords(r);
  FILE* tsv = std::fopen((dir + "/uses.tsv").c_str(), "wb");
  if (!tsv) {
    std::perror((dir + "/uses.tsv").c_str());
    return 1;
  }
  std::string out = "answer\tclue\tpublisher\tdate\tdifficulty\ttheme\tpuzzle\n";
  bool ok = true;
  for (uint32_t i : lines) {
    const Record& rec = records[i];
    const char* publisher = kPublisherFields[rec.publisher];
    char date[16] = "";
    const size_t dateKind = r.below(100);
    const int year = 1980 + static_cast<int>(r.below(46));
    if (dateKind < 85) {
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, 1 + static_cast<int>(r.below(12)),
                    1 + static_cast<int>(r.below(28)));
    } else if (dateKind < 93) {
      std::snprintf(date, sizeof date, "%04d", year);
    }
    out += entries[rec.entry].answer;
    out += '\t';
    out += clueWords.text(rec.text);
    out += '\t';
    out += publisher;
    out += '\t';
    out += date;
    out += '\t';
    if (r.below(10) == 0) out += static_cast<char>('1' + r.below(6));
    out += '\t';
    out += rec.theme ? '1' : '0';
    out += '\t';
    // A theme use names its puzzle by publisher and date; without a date there is no puzzle.
    if (rec.theme && date[0] != 0) {
      out += publisher;
      out += '-';
      out += date;
    }
    out += '\n';
    if (out.size() > (1 << 22)) {
      ok = ok && std::fwrite(out.data(), 1, out.size(), tsv) == out.size();
      out.clear();
    }
  }
  ok = ok && std::fwrite(out.data(), 1, out.size(), tsv) == out.size();
  ok = std::fclose(tsv) == 0 && ok;

  std::vector<std::string> words;
  words.reserve(entries.size());
  for (const Entry& e : entries) words.push_back(e.word);
  std::sort(words.begin(), words.end());
  std::string list;
  for (const auto& w : words) list += w + '\n';
  ok = ok && writeFile(dir + "/words.txt", list);
  if (!ok) {
    std::fputs("make_big_tsv: cannot write the output files\n", stderr);
    return 1;
  }
  std::printf("%zu entries, %zu records, %zu clue texts, %zu use lines\n", entries.size(),
              records.size(), textCount, lines.size());
  return 0;
}
