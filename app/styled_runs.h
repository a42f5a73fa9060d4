// The runs of one listing on their way into the result area, kept compact: their text as one
// UTF-8 string and, per run, where it ends and its style. A long listing is written in slices
// of runs, from the first run not yet written, while more runs are appended; written runs are
// let go as the writing goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class StyledRuns {
 public:
  // One run: its end in characters and in bytes from the start of the runs kept, and its style
  // (an index chosen by the owner; -1 is the control's default style).
  struct Span {
    uint32_t charEnd;
    uint32_t byteEnd;
    int style;
  };

  // Appends `utf8` (the result area's characters, see toResultText), `chars` characters long,
  // in `style`; a run of the same style as the last one not yet written joins it.
  void append(std::string_view utf8, size_t chars, int style);

  bool empty() const { return spans_.size() == written_; }
  // Runs not written yet.
  size_t pending() const { return spans_.size() - written_; }

  // The next `count` runs (fewer at the end): their spans, the characters and bytes before the
  // first of them, and their text. Valid until the next change.
  struct Slice {
    const Span* begin;
    const Span* end;
    uint32_t charStart;
    uint32_t byteStart;
    std::string_view text;
  };
  Slice next(size_t count) const;
  // Marks the `count` runs of the last next() as written; once all are, the memory is let go,
  // and once at least half are, the written ones (which moves the start of the runs kept).
  void markWritten(size_t count);

  // Forgets every run, written or not.
  void clear();

 private:
  void dropWritten();

  std::string text_;
  std::vector<Span> spans_;
  size_t written_ = 0;
};
