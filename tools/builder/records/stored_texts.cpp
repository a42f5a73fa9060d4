#include "tools/builder/records/stored_texts.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "tools/builder/parallel.h"

namespace {

// Every so many texts, where one starts is kept: a place is then found reading at most this
// many texts.
constexpr size_t kSampleStep = 4096;

}  // namespace

bool StoredTexts::writeOut(const ScratchMaker& scratch, unsigned threads, std::string& error) {
  if (!file_.open(scratch, error)) return false;
  // Where each sampled text starts: the bytes of the texts before it, counted on all threads.
  const size_t blocks = (count_ + kSampleStep - 1) / kSampleStep;
  const auto textsOf = [&](size_t block) {
    return std::pair<size_t, size_t>(block * kSampleStep,
                                     std::min(count_, (block + 1) * kSampleStep));
  };
  sample_.assign(blocks + 1, 0);
  forSlices(blocks, threads, [&](size_t begin, size_t end) {
    for (size_t b = begin; b < end; ++b) {
      const auto [first, last] = textsOf(b);
      table_.forEachOfRanks(first, last,
                            [&](std::string_view text) { sample_[b + 1] += 1 + cut(text).size(); });
    }
  });
  for (size_t b = 0; b < blocks; ++b) sample_[b + 1] += sample_[b];
  fileBytes_ = sample_.back();
  sample_.pop_back();
  // Then the texts of each sampled text on, written at their place by every thread.
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex lock;
  runOnThreads(std::max(1u, threads), [&](unsigned) {
    std::string bytes, why;
    for (size_t b; !failed && (b = next.fetch_add(1)) < blocks;) {
      const auto [first, last] = textsOf(b);
      bytes.clear();
      table_.forEachOfRanks(first, last, [&](std::string_view text) {
        text = cut(text);
        bytes += static_cast<char>(text.size());
        bytes += text;
      });
      if (!file_.writeAt(sample_[b], bytes.data(), bytes.size(), why)) {
        std::lock_guard<std::mutex> hold(lock);
        if (!failed) error = why;
        failed = true;
      }
    }
  });
  return !failed;
}

bool StoredTexts::placeOf(size_t rank, uint64_t& place, std::string& error) const {
  if (rank >= count_) {
    place = fileBytes_;
    return true;
  }
  const size_t s = rank / kSampleStep;
  place = sample_[s];
  size_t skip = rank % kSampleStep;
  if (skip == 0) return true;
  // The texts from the sample on, read a few at a time.
  const uint64_t windowEnd = s + 1 < sample_.size() ? sample_[s + 1] : fileBytes_;
  std::string window(static_cast<size_t>(windowEnd - place), '\0');
  if (!file_.readAt(place, &window[0], window.size(), error)) return false;
  size_t at = 0;
  for (; skip > 0; --skip) at += 1 + static_cast<unsigned char>(window[at]);
  place += at;
  return true;
}

bool StoredTexts::storedBytes(size_t first, size_t end, uint64_t& bytes, std::string& error) const {
  if (!file_.isOpen()) {
    bytes = 0;
    table_.forEachOfRanks(first, end,
                          [&](std::string_view text) { bytes += 1 + cut(text).size(); });
    return true;
  }
  uint64_t from, to;
  if (!placeOf(first, from, error) || !placeOf(end, to, error)) return false;
  bytes = to - from;
  return true;
}
