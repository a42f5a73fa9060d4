#include "listing/same_length.h"

#include <algorithm>

#include "base/parallel.h"

namespace {

// Words of distinct answers looked up on one thread at the least: a heavy entry's hundreds of
// thousands are split over the threads, a few thousand cost less than waking them.
constexpr size_t kLookupsPerPart = 16384;
// The distinct answers are found through a bit for each entry of the list when there are at
// least this many answers for each 64-bit word of those bits (the bits are then read through
// once, about as fast as the answers themselves), else by sorting the answers.
constexpr size_t kAnswersPerMarkWord = 1;
// The marks of the answers this far ahead are brought in while the earlier ones are set or
// tested: a bit for each entry is a megabyte at 8 million entries, beyond the nearest caches.
constexpr size_t kMarksAhead = 16;
// Working memory above this many answers is given back after a gathering: only a heavy entry
// needs it, and a session lists few of them.
constexpr size_t kKeptAnswers = size_t{1} << 16;

// The working memory of one thread's gatherings, kept from one to the next.
struct Scratch {
  std::vector<uint32_t> answers;     // the entry of each answer gathered, in the clues' order
  std::vector<uint32_t> clueStarts;  // of each clue's answers among them
  std::vector<uint64_t> marks;       // a bit for each entry, all clear between gatherings
  std::vector<uint32_t> entries;     // the distinct entries, ascending

  void trim() {
    if (answers.capacity() <= kKeptAnswers) return;
    std::vector<uint64_t> keep = std::move(marks);
    *this = Scratch();
    marks = std::move(keep);
  }
};

bool marked(const std::vector<uint64_t>& marks, uint32_t entry) {
  return (marks[entry / 64] >> (entry % 64)) & 1;
}
void mark(std::vector<uint64_t>& marks, uint32_t entry) {
  marks[entry / 64] |= uint64_t{1} << (entry % 64);
}

// The distinct entries of s.answers, ascending, into s.entries. No entry is above `bound`.
void findDistinct(Scratch& s, uint32_t bound) {
  s.entries.clear();
  const size_t words = bound / 64 + 1;
  if (s.answers.size() < words * kAnswersPerMarkWord) {
    s.entries = s.answers;
    std::sort(s.entries.begin(), s.entries.end());
    s.entries.erase(std::unique(s.entries.begin(), s.entries.end()), s.entries.end());
    return;
  }
  // The marks are made once for a thread, the size of the largest list it gathered for.
  if (s.marks.size() < words) s.marks.resize(words);
  const uint32_t* answers = s.answers.data();
  for (size_t a = 0, n = s.answers.size(); a < n; ++a) {
    if (a + kMarksAhead < n) __builtin_prefetch(s.marks.data() + answers[a + kMarksAhead] / 64, 1);
    mark(s.marks, answers[a]);
  }
  // Read in order, and cleared on the way for the next gathering.
  for (size_t w = 0; w < words; ++w) {
    uint64_t bits = s.marks[w];
    if (bits == 0) continue;
    s.marks[w] = 0;
    for (; bits != 0; bits &= bits - 1) {
      s.entries.push_back(
          static_cast<uint32_t>(w * 64 + static_cast<unsigned>(__builtin_ctzll(bits))));
    }
  }
}

}  // namespace

void SameLengthAnswers::reorder(const std::vector<uint32_t>& order) {
  std::vector<std::string_view> texts;
  std::vector<uint32_t> starts;
  std::vector<uint32_t> wordAt;
  texts.reserve(texts_.size());
  starts.reserve(starts_.size());
  wordAt.reserve(wordAt_.size());
  starts.push_back(0);
  for (uint32_t k : order) {
    texts.push_back(texts_[k]);
    wordAt.insert(wordAt.end(), wordAt_.begin() + starts_[k], wordAt_.begin() + starts_[k + 1]);
    starts.push_back(static_cast<uint32_t>(wordAt.size()));
  }
  texts_.swap(texts);
  starts_.swap(starts);
  wordAt_.swap(wordAt);
}

void SameLengthAnswers::clear() {
  if (wordAt_.capacity() > kKeptAnswers) {
    *this = SameLengthAnswers();
    return;
  }
  texts_.clear();
  starts_.clear();
  wordAt_.clear();
  words_.clear();
}

void gatherSameLength(ClueDatabase& db, const uint32_t* clues, size_t n, size_t length,
                      bool thesaurusSelected, SameLengthAnswers& out) {
  thread_local Scratch s;
  s.answers.clear();
  s.clueStarts.clear();
  // An entry index outside the list has no word, as entryLength gives it: all such answers are
  // taken as the one index past the list.
  const uint32_t outside = db.entryCount();
  out.texts_.clear();
  out.texts_.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    s.clueStarts.push_back(static_cast<uint32_t>(s.answers.size()));
    const ClueView clue = db.clue(clues[k]);
    out.texts_.push_back(clue.text);
    for (int32_t item : clue.answers) {
      if ((item & 1) && !thesaurusSelected) continue;
      s.answers.push_back(std::min(static_cast<uint32_t>(item >> 1), outside));
    }
  }
  s.clueStarts.push_back(static_cast<uint32_t>(s.answers.size()));
  findDistinct(s, outside);

  // The distinct entries of the length, ascending, and their words, looked up in entry order.
  // Each part of the distinct entries is looked up on its own, into a part of its own.
  struct Part {
    size_t length;
    const uint32_t* entries;
    std::vector<uint32_t> same;
    std::string words;
  };
  const size_t distinct = s.entries.size();
  const unsigned parts = piecesFor(distinct / kLookupsPerPart);
  std::vector<Part> found(parts);
  // (The pool's threads have scratch of their own: they are handed the list itself.)
  const uint32_t* entries = s.entries.data();
  runInParallel(parts, [&db, &found, entries, distinct, parts, length](unsigned part) {
    const size_t begin = distinct * part / parts;
    Part& p = found[part];
    p.length = length;
    p.entries = entries + begin;
    db.visitEntryWords(
        p.entries, distinct * (part + 1) / parts - begin,
        [](void* context, size_t k, std::string_view word) {
          Part& into = *static_cast<Part*>(context);
          if (word.size() != into.length) return;
          into.same.push_back(into.entries[k]);
          into.words.append(word);
        },
        &p);
  });
  std::vector<uint32_t> same;
  out.length_ = length;
  out.words_.clear();
  for (const Part& p : found) {
    same.insert(same.end(), p.same.begin(), p.same.end());
    out.words_.append(p.words);
  }

  // Each clue's answers of the length, found among the few distinct ones: by their marks where
  // the list has them, else by bisection alone.
  const bool byMarks = !same.empty() && s.marks.size() > outside / 64;
  if (byMarks) {
    for (uint32_t entry : same) mark(s.marks, entry);
  }
  out.starts_.clear();
  out.wordAt_.clear();
  out.starts_.reserve(n + 1);
  out.starts_.push_back(0);
  const size_t answers = s.answers.size();
  for (size_t k = 0; k < n; ++k) {
    for (uint32_t a = s.clueStarts[k]; a < s.clueStarts[k + 1]; ++a) {
      const uint32_t entry = s.answers[a];
      if (byMarks && a + kMarksAhead < answers) {
        __builtin_prefetch(s.marks.data() + s.answers[a + kMarksAhead] / 64);
      }
      if (byMarks && !marked(s.marks, entry)) continue;
      const auto at = std::lower_bound(same.begin(), same.end(), entry);
      if (at == same.end() || *at != entry) continue;
      out.wordAt_.push_back(static_cast<uint32_t>(at - same.begin()));
    }
    out.starts_.push_back(static_cast<uint32_t>(out.wordAt_.size()));
  }
  if (byMarks) {
    for (uint32_t entry : same) s.marks[entry / 64] = 0;
  }
  s.trim();
}
