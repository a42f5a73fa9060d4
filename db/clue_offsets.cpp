#include "db/clue_offsets.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "base/parallel.h"
#include "base/wire.h"
#include "db/clue_entry.h"

namespace {

uint64_t le64(const unsigned char* p) {
  return uint64_t{wire::le32(p)} | (uint64_t{wire::le32(p + 4)} << 32);
}

// Spreads the high bits downwards, so that the low 32 bits byteCheck keeps depend on the whole
// state.
uint64_t mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

void put32(unsigned char* out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out[k] = static_cast<unsigned char>(v >> (8 * k));
}

// Reads the numbers the index header names, and the clue block offsets, from `clueptrs`.
bool readIndexHead(std::string_view clueptrs, uint32_t& clueSection,
                   std::vector<uint32_t>& blockOffsets) {
  const auto* p = reinterpret_cast<const unsigned char*>(clueptrs.data());
  size_t at = 0;
  const auto next = [&](uint32_t& v) {
    // `at` never passes the end, so this subtraction cannot wrap.
    if (clueptrs.size() - at < 4) return false;
    v = wire::le32(p + at);
    at += 4;
    return true;
  };
  uint32_t unused, count;
  if (!next(clueSection) || !next(unused) || !next(count)) return false;
  // Dividing the bytes left avoids overflow in count * 4. This first list is skipped; `count` is
  // then reused for the block offsets, whose reads cannot fail once bounded.
  if (count > (clueptrs.size() - at) / 4) return false;
  at += size_t{count} * 4;
  if (!next(count) || count > (clueptrs.size() - at) / 4) return false;
  blockOffsets.resize(count);
  for (uint32_t& o : blockOffsets) next(o);
  return true;
}

}  // namespace

uint32_t byteCheck(const void* bytes, size_t n) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  // The length goes into the seed because the tail is padded with zeros: inputs differing only in
  // trailing zero bytes would otherwise share a tail value.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ (uint64_t{n} * 0xC2B2AE3D27D4EB4Full);
  for (; n >= 8; p += 8, n -= 8) {
    h ^= le64(p) * 0x87C37B91114253D5ull;
    h = ((h << 31) | (h >> 33)) * 0x4CF5AD432745937Full;
  }
  uint64_t tail = 0;
  for (size_t k = 0; k < n; ++k) tail |= uint64_t{p[k]} << (8 * k);
  h ^= tail * 0x87C37B91114253D5ull;
  return static_cast<uint32_t>(mix(h));
}

std::string encodeClueOffsets(std::string_view clueptrs, std::string_view cluedata) {
  uint32_t clueSection;
  std::vector<uint32_t> blockOffsets;
  if (!readIndexHead(clueptrs, clueSection, blockOffsets)) return {};
  const auto* data = reinterpret_cast<const unsigned char*>(cluedata.data());
  const uint64_t size = cluedata.size();
  // The index stores offsets in 4 bytes, so larger data gets no index.
  if (uint64_t{clueSection} + 4 > size || size > UINT32_MAX) return {};
  const uint32_t clueCount = wire::le32(data + clueSection);
  // Rounds up in 64 bits: 2500 clues need 3 blocks.
  const size_t blocks = (uint64_t{clueCount} + kClueBlockSize - 1) / kClueBlockSize;
  if (blockOffsets.size() < blocks) return {};

  std::string index(kClueOffsetsHeaderSize + (size_t{clueCount} + 1) * kClueOffsetItemSize, '\0');
  auto* out = reinterpret_cast<unsigned char*>(&index[0]);
  std::copy(kClueOffsetsMagic.begin(), kClueOffsetsMagic.end(), out);
  put32(out + 8, clueCount);
  put32(out + 12, clueSection);
  put32(out + 16, static_cast<uint32_t>(size));
  put32(out + 20, byteCheck(clueptrs.data(), clueptrs.size()));

  // Each block is walked on its own; the blocks must then lie one after the other.
  std::vector<uint64_t> ends(blocks, 0);
  std::atomic<bool> whole{true};
  const unsigned parts = piecesFor(blocks / 64);
  runInParallel(parts, [&](unsigned part) {
    // Parts meet without overlap: 100 blocks in 3 parts give 0-32, 33-65 and 66-99. Each thread
    // writes only its own items and `ends`, so just `whole` is shared.
    for (size_t k = blocks * part / parts; k < blocks * (part + 1) / parts; ++k) {
      uint64_t at = blockOffsets[k];
      const uint32_t first = static_cast<uint32_t>(k * kClueBlockSize);
      const uint32_t count = std::min<uint32_t>(kClueBlockSize, clueCount - first);
      for (uint32_t j = 0; j < count; ++j) {
        // The first test guards the read of the length byte, the second the text and answer count.
        // A 5-byte text at 100 puts the answers at 110; two of them end the clue at 118.
        if (at + 1 > size || at + 1 + data[at] + 4 > size) {
          whole = false;
          return;
        }
        const uint64_t itemsAt = at + 1 + data[at] + 4;
        const uint64_t n = wire::le32(data + itemsAt - 4);
        if (n > (size - itemsAt) / 4) {
          whole = false;
          return;
        }
        const uint64_t end = itemsAt + 4 * n;
        unsigned char* item =
            out + kClueOffsetsHeaderSize + size_t{first + j} * kClueOffsetItemSize;
        put32(item, static_cast<uint32_t>(at));
        put32(item + 4, byteCheck(data + at, static_cast<size_t>(end - at)));
        at = end;
      }
      ends[k] = at;
    }
  });
  if (!whole) return {};
  uint64_t end = uint64_t{clueSection} + 4;
  for (size_t k = 0; k < blocks; ++k) {
    // Each block must start where the one before ended, the first right after the clue count; a
    // gap would be counted into the preceding clue.
    if (blockOffsets[k] != end) return {};
    end = ends[k];
  }
  unsigned char* last = out + kClueOffsetsHeaderSize + size_t{clueCount} * kClueOffsetItemSize;
  // The extra last item gives the final clue its end; its check covers no bytes.
  put32(last, static_cast<uint32_t>(end));
  put32(last + 4, byteCheck(nullptr, 0));
  return index;
}

bool ClueOffsets::open(std::unique_ptr<ByteSource> source, uint32_t clueCount,
                       uint32_t clueSectionOffset, uint64_t dataSize, uint32_t clueptrsCheck) {
  // Any earlier index is dropped first, so a failed open leaves none in use.
  source_.reset();
  if (!source) return false;
  unsigned char head[kClueOffsetsHeaderSize];
  if (source->readAt(0, head, sizeof head) != sizeof head) return false;
  // The exact size test means every item up to the closing one is present, so spans needs no clue
  // count of its own.
  const bool fits =
      std::equal(kClueOffsetsMagic.begin(), kClueOffsetsMagic.end(), head) &&
      wire::le32(head + 8) == clueCount && wire::le32(head + 12) == clueSectionOffset &&
      wire::le32(head + 16) == dataSize && dataSize <= UINT32_MAX &&
      wire::le32(head + 20) == clueptrsCheck &&
      source->size() == kClueOffsetsHeaderSize + (uint64_t{clueCount} + 1) * kClueOffsetItemSize;
  if (!fits) return false;
  source_ = std::move(source);
  dataSize_ = dataSize;
  return true;
}

bool ClueOffsets::spans(uint32_t first, uint32_t count, ClueSpan* out) const {
  // An empty range reads nothing and succeeds whenever an index is open.
  if (!source_ || count == 0) return source_ != nullptr;
  const size_t bytes = (size_t{count} + 1) * kClueOffsetItemSize;
  // Room for 15 clues plus the item that ends the last, so short ranges need no allocation.
  unsigned char small[16 * kClueOffsetItemSize];
  std::vector<unsigned char> large;
  unsigned char* items = small;
  if (bytes > sizeof small) {
    large.resize(bytes);
    items = large.data();
  }
  const uint64_t at = kClueOffsetsHeaderSize + uint64_t{first} * kClueOffsetItemSize;
  if (source_->readAt(at, items, bytes) != bytes) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* item = items + size_t{i} * kClueOffsetItemSize;
    const uint64_t start = wire::le32(item);
    const uint64_t end = wire::le32(item + kClueOffsetItemSize);
    // A clue holds at least its length byte and its answer count.
    if (end < start + 5 || end > dataSize_) return false;
    // Spans are written as they pass, so `out` may be partly filled when a later item makes the
    // call return false.
    out[i] = {start, static_cast<uint32_t>(end - start), wire::le32(item + 4)};
  }
  return true;
}
