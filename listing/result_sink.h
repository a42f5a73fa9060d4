// The one way text reaches the result area: runs of text, each with a colour name of the
// toolkit's colour database and an italic flag, and plain line breaks. The window, the
// command-line tool and the tests each put their own sink behind it.
#pragma once

#include <string_view>
#include <vector>

#include "listing/kept_clue.h"

struct ListingContext;

class ResultSink {
 public:
  virtual ~ResultSink() = default;
  // Appends `text` as one run in the named colour: white background, the fixed-pitch result
  // font, upright or italic.
  virtual void appendStyled(std::string_view text, std::string_view colour, bool italic) = 0;
  // Appends "\n" with no style of its own.
  virtual void lineBreak() = 0;
  // Empties the result area.
  virtual void clear() = 0;
  // Ends one query's output: flushes what is buffered and moves the insertion point to the
  // start so that the top of the output is in view.
  virtual void finish() = 0;

  // For sinks that keep records of the listing rather than its text: called before the runs of
  // each word the listing writes, with its whole working list and its ordered, cut list (never
  // empty). The runs follow as usual. Does nothing by default.
  virtual void wordListed(ListingContext& /*context*/, std::string_view /*word*/,
                          const std::vector<KeptClue>& /*working*/,
                          const std::vector<KeptClue>& /*cut*/) {}
  // True when wordListed does something, so that a listing written ahead into a buffer must keep
  // those calls too. False by default.
  virtual bool takesWords() const { return false; }
  // True when the sink writes of a run only its text, and of a line break only "\n": runs
  // written ahead may then reach it joined, as one run of their texts. False by default.
  virtual bool textOnly() const { return false; }
  // False when the sink uses of a listing only wordListed's word, working list and the length of
  // its cut list, never the runs of the clue lines nor the order of the cut list: the listing may
  // then leave the clues unordered and their lines unwritten (see ListingContext::clueLines).
  // True by default.
  virtual bool usesClueLines() const { return true; }
  // Says that the runs up to the next finish() are the quip splitter's lines. Does nothing by
  // default.
  virtual void quipFollows() {}
};
