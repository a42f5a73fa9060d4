#include "search/key_walk.h"

#include <algorithm>
#include <optional>

#include "base/parallel.h"

namespace {

// Below this many keys a piece costs more to hand to a thread than to walk.
constexpr size_t kKeysPerPiece = size_t{1} << 15;

// Each matcher (a CompiledPattern, RegexPattern or AnagramPattern) answers matches(word),
// exactLength() (kAnyLength for none) and matchesNothing().
constexpr size_t kAnyLength = CompiledPattern::kAnyLength;
static_assert(RegexPattern::kAnyLength == kAnyLength);

template <typename Matcher>
void walkPiece(const ClueDatabase& db, size_t first, size_t end, const Matcher& pattern,
               std::vector<uint32_t>& out) {
  const size_t length = pattern.exactLength();
  for (KeyCursor c = db.keysFrom(first); c.position() < end; c.next()) {
    const std::string_view key = c.key();
    // Most keys of a walk without a star fail on their length alone, settled here without a
    // call into the matcher.
    if (length != kAnyLength && key.size() != length) continue;
    if (pattern.matches(key)) out.push_back(static_cast<uint32_t>(c.position()));
  }
}

// Picks the keys of the pattern's exact length in [first, end) out of the stored bytes;
// false, having found nothing, when the database cannot pick them so.
template <typename Matcher>
bool pickPiece(const ClueDatabase& db, size_t first, size_t end, const Matcher& pattern,
               std::vector<uint32_t>& out) {
  struct Walk {
    const Matcher& pattern;
    std::vector<uint32_t>& found;
  } walk{pattern, out};
  const auto visit = [](void* context, uint32_t position, std::string_view key) {
    auto& w = *static_cast<Walk*>(context);
    if (w.pattern.matches(key)) w.found.push_back(position);
  };
  return db.forEachKeyOfLength(first, end, pattern.exactLength(), visit, &walk);
}

// Picks the keys that end with the pattern's run (`*ANE`) in [first, end) out of the stored
// bytes; false, having found nothing, when the pattern is not a star and a run, or the database
// cannot pick them so.
template <typename Matcher>
bool pickEndings(const ClueDatabase&, size_t, size_t, const Matcher&, const bytescan::EitherRun&,
                 std::vector<uint32_t>&) {
  return false;
}
bool pickEndings(const ClueDatabase& db, size_t first, size_t end, const CompiledPattern& pattern,
                 const bytescan::EitherRun& tail, std::vector<uint32_t>& out) {
  if (tail.empty()) return false;
  struct Walk {
    const CompiledPattern& pattern;
    std::vector<uint32_t>& found;
  } walk{pattern, out};
  const auto visit = [](void* context, uint32_t position, std::string_view key) {
    auto& w = *static_cast<Walk*>(context);
    if (w.pattern.matches(key)) w.found.push_back(position);
  };
  return db.forEachKeyEndingWith(first, end, tail, visit, &walk);
}

// The run a pattern that is a star and a run ends with; none for the other matchers.
template <typename Matcher>
bytescan::EitherRun suffixOf(const Matcher&) {
  return {};
}
bytescan::EitherRun suffixOf(const CompiledPattern& pattern) {
  return pattern.suffixRun();
}

// The matcher one piece of a walk uses: the pattern itself, or for a regular expression a copy
// of its own (see RegexPattern::recompiled), kept in `own`.
template <typename Matcher>
const Matcher& pieceMatcher(const Matcher& pattern, std::optional<Matcher>&) {
  return pattern;
}
const RegexPattern& pieceMatcher(const RegexPattern& pattern, std::optional<RegexPattern>& own) {
  own = pattern.recompiled();
  return *own;
}

template <typename Matcher>
std::vector<uint32_t> matchingKeysOf(ClueDatabase& db, size_t first, size_t end,
                                     const Matcher& pattern, unsigned parts) {
  std::vector<uint32_t> found;
  if (first >= end || pattern.matchesNothing()) return found;
  ReadAhead keys;
  keys.walkFirst = first;
  keys.walkEnd = end;
  db.prefetch(keys);
  // A pattern without a star matches only keys of its length, which the database may pick out
  // of the stored bytes with vector compares, faster than any walk from key to key. Whether it
  // can depends on the database and the length alone, so every piece agrees.
  const bool pick = pattern.exactLength() != kAnyLength &&
                    db.forEachKeyOfLength(first, first, pattern.exactLength(), nullptr, nullptr);
  // A star and a run (`*ANE`): the keys that end with the run, picked out of the stored bytes
  // where the words' ends show in them, as they do where lengths can be picked.
  const bytescan::EitherRun tail = suffixOf(pattern);
  const bool pickTail =
      !tail.empty() && db.forEachKeyEndingWith(first, first, tail, nullptr, nullptr);
  const auto walk = [&](size_t from, size_t to, const Matcher& m, std::vector<uint32_t>& out) {
    if (pickTail && pickEndings(db, from, to, m, tail, out)) return;
    if (!pick || !pickPiece(db, from, to, m, out)) walkPiece(db, from, to, m, out);
  };
  parts = static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(parts, end - first)));
  if (parts == 1) {
    walk(first, end, pattern, found);
    return found;
  }
  std::vector<std::vector<uint32_t>> pieces(parts);
  runInParallel(parts, [&](unsigned k) {
    std::optional<Matcher> own;
    walk(first + (end - first) * k / parts, first + (end - first) * (k + 1) / parts,
         pieceMatcher(pattern, own), pieces[k]);
  });
  size_t total = 0;
  for (const auto& piece : pieces) total += piece.size();
  found.reserve(total);
  for (const auto& piece : pieces) found.insert(found.end(), piece.begin(), piece.end());
  return found;
}

}  // namespace

std::vector<uint32_t> matchingKeys(ClueDatabase& db, size_t first, size_t end,
                                   const CompiledPattern& pattern, unsigned parts) {
  return matchingKeysOf(db, first, end, pattern, parts);
}

std::vector<uint32_t> matchingKeys(ClueDatabase& db, size_t first, size_t end,
                                   const RegexPattern& pattern, unsigned parts) {
  return matchingKeysOf(db, first, end, pattern, parts);
}

std::vector<uint32_t> matchingKeys(ClueDatabase& db, size_t first, size_t end,
                                   const AnagramPattern& pattern, unsigned parts) {
  return matchingKeysOf(db, first, end, pattern, parts);
}

unsigned walkParts(size_t keys) {
  return piecesFor(keys / kKeysPerPiece);
}
