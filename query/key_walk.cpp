#include "query/key_walk.h"

#include <algorithm>

#include "db/parallel.h"

namespace {

// Below this many keys a piece costs more to hand to a thread than to walk.
constexpr size_t kKeysPerPiece = size_t{1} << 15;

void walkPiece(const ClueDatabase& db, size_t first, size_t end, const CompiledPattern& pattern,
               std::vector<uint32_t>& out) {
  const size_t length = pattern.exactLength();
  for (KeyCursor c = db.keysFrom(first); c.position() < end; c.next()) {
    const std::string_view key = c.key();
    // Most keys of a walk without a star fail on their length alone, settled here without a
    // call into the matcher.
    if (length != CompiledPattern::kAnyLength && key.size() != length) continue;
    if (pattern.matches(key)) out.push_back(static_cast<uint32_t>(c.position()));
  }
}

}  // namespace

std::vector<uint32_t> matchingKeys(const ClueDatabase& db, size_t first, size_t end,
                                   const CompiledPattern& pattern, unsigned parts) {
  std::vector<uint32_t> found;
  if (first >= end || pattern.matchesNothing()) return found;
  // A pattern without a star matches only keys of its length, which the database may pick out
  // of the stored bytes with vector compares, faster than any walk from key to key.
  const size_t length = pattern.exactLength();
  if (length != CompiledPattern::kAnyLength) {
    struct Walk {
      const CompiledPattern& pattern;
      std::vector<uint32_t>& found;
    } walk{pattern, found};
    const auto visit = [](void* context, uint32_t position, std::string_view key) {
      auto& w = *static_cast<Walk*>(context);
      if (w.pattern.matches(key)) w.found.push_back(position);
    };
    if (db.forEachKeyOfLength(first, end, length, visit, &walk)) return found;
  }
  parts = static_cast<unsigned>(std::max<size_t>(1, std::min<size_t>(parts, end - first)));
  if (parts == 1) {
    walkPiece(db, first, end, pattern, found);
    return found;
  }
  std::vector<std::vector<uint32_t>> pieces(parts);
  runInParallel(parts, [&](unsigned k) {
    walkPiece(db, first + (end - first) * k / parts, first + (end - first) * (k + 1) / parts,
              pattern, pieces[k]);
  });
  size_t total = 0;
  for (const auto& piece : pieces) total += piece.size();
  found.reserve(total);
  for (const auto& piece : pieces) found.insert(found.end(), piece.begin(), piece.end());
  return found;
}

unsigned walkParts(size_t keys) {
  return static_cast<unsigned>(
      std::min<size_t>(parallelParts(), std::max<size_t>(1, keys / kKeysPerPiece)));
}
