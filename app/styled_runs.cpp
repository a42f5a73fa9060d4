#include "app/styled_runs.h"

#include <algorithm>
#include <cstddef>

void StyledRuns::append(std::string_view utf8, size_t chars, int style) {
  if (utf8.empty()) return;
  text_.append(utf8);
  const uint32_t charStart = spans_.empty() ? 0 : spans_.back().charEnd;
  const auto charEnd = static_cast<uint32_t>(charStart + chars);
  const auto byteEnd = static_cast<uint32_t>(text_.size());
  if (spans_.size() > written_ && spans_.back().style == style) {
    spans_.back().charEnd = charEnd;
    spans_.back().byteEnd = byteEnd;
  } else {
    spans_.push_back({charEnd, byteEnd, style});
  }
}

StyledRuns::Slice StyledRuns::next(size_t count) const {
  const size_t from = written_;
  const size_t to = std::min(spans_.size(), from + count);
  Slice slice;
  slice.begin = spans_.data() + from;
  slice.end = spans_.data() + to;
  slice.charStart = from == 0 ? 0 : spans_[from - 1].charEnd;
  slice.byteStart = from == 0 ? 0 : spans_[from - 1].byteEnd;
  const uint32_t byteEnd = to == from ? slice.byteStart : spans_[to - 1].byteEnd;
  slice.text = std::string_view(text_).substr(slice.byteStart, byteEnd - slice.byteStart);
  return slice;
}

void StyledRuns::markWritten(size_t count) {
  written_ = std::min(spans_.size(), written_ + count);
  if (written_ == spans_.size()) {
    clear();
  } else if (written_ >= spans_.size() - written_) {
    dropWritten();
  }
}

void StyledRuns::dropWritten() {
  const Span last = spans_[written_ - 1];
  text_.erase(0, last.byteEnd);
  spans_.erase(spans_.begin(), spans_.begin() + static_cast<std::ptrdiff_t>(written_));
  for (Span& span : spans_) {
    span.charEnd -= last.charEnd;
    span.byteEnd -= last.byteEnd;
  }
  written_ = 0;
}

void StyledRuns::clear() {
  // A listing of hundreds of thousands of lines leaves tens of megabytes here: given back, not
  // kept for the next query.
  std::string().swap(text_);
  std::vector<Span>().swap(spans_);
  written_ = 0;
}
