// Sinks that write what the listing lists rather than how it looks: one JSON object per listed
// clue, or one scored line per listed word. They read the words and clues the listing hands
// over (ResultSink::wordListed) and ignore the runs, apart from a quip's lines.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "listing/text_sinks.h"

// JSON Lines, in listing order: for each clue line
//   {"entry": "MANED", "clue": "Like a lion", "uses": 2, "difficulty": 4, "day": "Th",
//    "publisher": "NYT", "year": 2008, "theme": false, "others": ["CANED"]}
// with "difficulty" the average day (null without difficulty data), "day" the weekday and mark
// of the difficulty column (null where it is blank), "publisher" the code (null for several),
// "year" the full year of the latest use (null when unknown); and {"quip": [pieces]} for a
// quip request, each piece without the spaces that end it. Nothing for "NO CLUES".
class RecordsSink : public StreamSink {
 public:
  using StreamSink::StreamSink;
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
  void clear() override;
  void finish() override;
  void wordListed(ListingContext& context, std::string_view word,
                  const std::vector<KeptClue>& working, const std::vector<KeptClue>& cut) override;
  bool takesWords() const override { return true; }
  void quipFollows() override;

 private:
  bool quip_ = false;
  bool lineOpen_ = false;
  std::vector<std::string> lineStarts_;  // the first run of each quip line
};

// One line per listed word: WORD, total uses, listed clues, latest year, average day, separated
// by tabs, with an empty field where the value is unknown. Total uses sums the uses of the
// clues that count towards the heading's total; latest year and average day (two decimals, 1 =
// Monday to 6 = Saturday, over every use with difficulty data) cover the clues that passed the
// filters; listed clues counts those written after the cut. In listing order, or with `byUses`
// by total uses, most first (ties in listing order), one query at a time.
class WordsSink : public StreamSink {
 public:
  WordsSink(std::ostream& out, bool byUses) : StreamSink(out), byUses_(byUses) {}
  void appendStyled(std::string_view, std::string_view, bool) override {}
  void lineBreak() override {}
  void clear() override { lines_.clear(); }
  void finish() override;
  void wordListed(ListingContext& context, std::string_view word,
                  const std::vector<KeptClue>& working, const std::vector<KeptClue>& cut) override;
  bool takesWords() const override { return true; }
  bool usesClueLines() const override { return false; }

 private:
  bool byUses_;
  std::vector<std::pair<long long, std::string>> lines_;  // total uses and line, when sorting
};
