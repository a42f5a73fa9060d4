#include "db/key_index.h"

#include <algorithm>

#include "base/wire.h"
#include "db/clue_offsets.h"
#include "db/entry_list.h"

namespace {

void put32(std::string& out, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) out[at + k] = static_cast<char>(v >> (8 * k));
}

}  // namespace

KeyIndexEncoder::KeyIndexEncoder(uint32_t count)
    : count_(count),
      index_(kKeyIndexHeaderSize + (size_t{count} + kAnchorStride - 1) / kAnchorStride * 4, '\0') {
  std::copy(kKeyIndexMagic.begin(), kKeyIndexMagic.end(), index_.begin());
}

void KeyIndexEncoder::add(std::string_view word) {
  if (givenUp_) return;
  if (added_ == count_ || word.size() > 255 || (added_ > 0 && !(previous_ < word))) {
    givenUp_ = true;
    return;
  }
  tell_ = tell_ && static_cast<unsigned char>(word.size()) < kLeastWordByte;
  for (char c : word) tell_ = tell_ && static_cast<unsigned char>(c) >= kLeastWordByte;
  if (added_ % kAnchorStride == 0) {
    put32(index_, kKeyIndexHeaderSize + size_t{added_ / kAnchorStride} * 4,
          static_cast<uint32_t>(at_));
  }
  previous_.assign(word.data(), word.size());
  at_ += 1 + word.size();
  ++added_;
}

std::string KeyIndexEncoder::finish(uint64_t dataSize, std::string_view clueptrs) {
  if (givenUp_ || added_ != count_ || dataSize > UINT32_MAX || 4 + at_ > dataSize) return {};
  put32(index_, 8, count_);
  put32(index_, 12, static_cast<uint32_t>(at_));
  put32(index_, 16, static_cast<uint32_t>(dataSize));
  put32(index_, 20, byteCheck(clueptrs.data(), clueptrs.size()));
  put32(index_, 24, tell_ ? kKeyIndexBytesTellWords : 0);
  return std::move(index_);
}

std::string encodeKeyIndex(std::string_view clueptrs, std::string_view cluedata) {
  const auto* data = reinterpret_cast<const unsigned char*>(cluedata.data());
  const uint64_t size = cluedata.size();
  if (size < 4 || size > UINT32_MAX) return {};
  const uint32_t n = wire::le32(data);
  // Each word takes at least its length byte: a count past that is no entry list.
  if (n > size - 4) return {};
  KeyIndexEncoder encoder(n);
  uint64_t at = 4;
  for (uint32_t i = 0; i < n; ++i) {
    if (at >= size || at + 1 + data[at] > size) return {};
    encoder.add(std::string_view(cluedata.data() + at + 1, data[at]));
    at += 1 + data[at];
  }
  return encoder.finish(size, clueptrs);
}

bool fitKeyIndex(ByteSource& index, ByteSource& cluedata, uint64_t dataSize, uint32_t clueptrsCheck,
                 IndexedEntries& out) {
  unsigned char head[kKeyIndexHeaderSize];
  unsigned char count[4];
  if (index.readAt(0, head, sizeof head) != sizeof head || cluedata.readAt(0, count, 4) != 4) {
    return false;
  }
  const uint32_t n = wire::le32(head + 8);
  const uint64_t wordBytes = wire::le32(head + 12);
  const uint32_t flags = wire::le32(head + 24);
  const uint64_t items = (uint64_t{n} + kAnchorStride - 1) / kAnchorStride;
  const bool fits =
      std::equal(kKeyIndexMagic.begin(), kKeyIndexMagic.end(), head) && n > 0 &&
      n == wire::le32(count) && wire::le32(head + 16) == dataSize &&
      wire::le32(head + 20) == clueptrsCheck && (flags & ~kKeyIndexBytesTellWords) == 0 &&
      index.size() == kKeyIndexHeaderSize + items * 4 && 4 + wordBytes + kKeyIndexSlack <= dataSize;
  if (!fits) return false;
  const std::string_view lent = cluedata.view(4, static_cast<size_t>(wordBytes + kKeyIndexSlack));
  if (lent.size() != wordBytes + kKeyIndexSlack) return false;
  // The offsets are used where they lie, as 32-bit numbers of this machine.
  const std::string_view offsets = index.view(kKeyIndexHeaderSize, static_cast<size_t>(items * 4));
  if (__BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__ || offsets.size() != items * 4 ||
      reinterpret_cast<uintptr_t>(offsets.data()) % alignof(uint32_t) != 0) {
    return false;
  }
  unsigned char first[4], last[4];
  if (index.readAt(kKeyIndexHeaderSize, first, 4) != 4 || wire::le32(first) != 0 ||
      index.readAt(kKeyIndexHeaderSize + (items - 1) * 4, last, 4) != 4) {
    return false;
  }
  // The last group's words must end exactly where the words end.
  uint64_t at = wire::le32(last);
  for (uint64_t i = (items - 1) * kAnchorStride; i < n; ++i) {
    unsigned char length;
    if (at >= wordBytes || cluedata.readAt(4 + at, &length, 1) != 1) return false;
    at += 1 + length;
  }
  if (at != wordBytes) return false;
  out.count = n;
  out.bytesTellWords = (flags & kKeyIndexBytesTellWords) != 0;
  out.words = lent.substr(0, static_cast<size_t>(wordBytes));
  out.anchors = reinterpret_cast<const uint32_t*>(offsets.data());
  return true;
}
