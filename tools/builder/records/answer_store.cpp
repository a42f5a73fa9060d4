#include "tools/builder/records/answer_store.h"

#include <algorithm>

#include "tools/builder/parallel.h"
#include "tools/builder/records/record_layout.h"

namespace {

// Every so many items of a run, one is sampled: a place is then found reading at most this many.
constexpr size_t kSampleStep = 4096;

uint32_t clueOf(uint64_t item) {
  return static_cast<uint32_t>(item >> kAnswerShift);
}

void sortItems(std::vector<uint64_t>& items, unsigned threads) {
  parallelSort(
      items, [](uint64_t a) { return static_cast<uint32_t>(a >> 48); },
      [](uint64_t a, uint64_t b) { return a < b; }, threads);
}

}  // namespace

bool AnswerStore::append(std::vector<uint64_t>& items, unsigned threads, std::string& error) {
  count_ += items.size();
  // The items held stay within their bytes, or within one call's items when those are more.
  const uint64_t most = memoryBytes_ / sizeof(uint64_t);
  if (scratch_ && !held_.empty() && held_.size() + items.size() > most &&
      !writeRun(threads, error)) {
    return false;
  }
  if (held_.empty()) {
    held_.swap(items);
  } else {
    held_.insert(held_.end(), items.begin(), items.end());
  }
  std::vector<uint64_t>().swap(items);
  return !scratch_ || held_.size() <= most || writeRun(threads, error);
}

bool AnswerStore::writeRun(unsigned threads, std::string& error) {
  if (!file_.isOpen() && !file_.open(scratch_, error)) return false;
  sortItems(held_, threads);
  Run run;
  run.offset = written_;
  run.count = held_.size();
  for (size_t i = 0; i < held_.size(); i += kSampleStep) run.sample.push_back(clueOf(held_[i]));
  if (!file_.writeAt(written_ * sizeof(uint64_t), held_.data(), held_.size() * sizeof(uint64_t),
                     error)) {
    return false;
  }
  written_ += held_.size();
  runs_.push_back(std::move(run));
  std::vector<uint64_t>().swap(held_);
  return true;
}

bool AnswerStore::finish(unsigned threads, std::string& error) {
  if (runs_.empty()) {
    sortItems(held_, threads);
    return true;
  }
  return held_.empty() || writeRun(threads, error);
}

bool AnswerStore::placeOf(const Run& run, size_t clue, uint64_t& place, std::string& error) const {
  // The sampled items before the first of a later clue bound the place: it is past sampled
  // item k - 1 and at most at sampled item k.
  const size_t k =
      static_cast<size_t>(std::lower_bound(run.sample.begin(), run.sample.end(), clue,
                                           [](uint32_t sampled, size_t c) { return sampled < c; }) -
                          run.sample.begin());
  if (k == 0) {
    place = 0;
    return true;
  }
  const uint64_t begin = (k - 1) * kSampleStep,
                 end = std::min<uint64_t>(k * kSampleStep, run.count);
  std::vector<uint64_t> window(static_cast<size_t>(end - begin));
  if (!file_.readAt((run.offset + begin) * sizeof(uint64_t), window.data(),
                    window.size() * sizeof(uint64_t), error)) {
    return false;
  }
  place = begin + firstAnswerOf(window, clue);
  return true;
}

bool AnswerStore::countOf(size_t first, size_t end, uint64_t& count, std::string& error) const {
  if (runs_.empty()) {
    count = firstAnswerOf(held_, end) - firstAnswerOf(held_, first);
    return true;
  }
  count = 0;
  for (const Run& run : runs_) {
    uint64_t from, to;
    if (!placeOf(run, first, from, error) || !placeOf(run, end, to, error)) return false;
    count += to - from;
  }
  return true;
}

bool AnswerStore::itemsOf(size_t first, size_t end, std::vector<uint64_t>& buffer,
                          const uint64_t*& items, size_t& count, std::string& error) const {
  if (runs_.empty()) {
    const size_t from = firstAnswerOf(held_, first);
    items = held_.data() + from;
    count = firstAnswerOf(held_, end) - from;
    return true;
  }
  buffer.clear();
  for (const Run& run : runs_) {
    uint64_t from, to;
    if (!placeOf(run, first, from, error) || !placeOf(run, end, to, error)) return false;
    const size_t at = buffer.size();
    buffer.resize(at + static_cast<size_t>(to - from));
    if (to > from && !file_.readAt((run.offset + from) * sizeof(uint64_t), buffer.data() + at,
                                   static_cast<size_t>(to - from) * sizeof(uint64_t), error)) {
      return false;
    }
  }
  // Each run's items are in order; those of several runs interleave.
  if (runs_.size() > 1) std::sort(buffer.begin(), buffer.end());
  items = buffer.data();
  count = buffer.size();
  return true;
}

void AnswerStore::clear() {
  std::vector<uint64_t>().swap(held_);
  runs_.clear();
  file_.remove();
  count_ = written_ = 0;
}
