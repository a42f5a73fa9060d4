// The one way text reaches the result area: runs of text, each with a colour name of the
// toolkit's colour database and an italic flag, and plain line breaks. The window, the
// command-line tool and the tests each put their own sink behind it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "listing/kept_clue.h"

struct ListingContext;

// The rest of a listing that a search has begun: each call of writeMore writes its next part into
// the sink the search writes to, the last part ending with that sink's finish(). Destroying it
// ends the search where it is.
class PendingListing {
 public:
  virtual ~PendingListing() = default;
  // Writes the next part; false once the last part has been written.
  virtual bool writeMore() = 0;
};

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
  // Takes the rest of a long listing once its first part is written, and writes it all now by
  // default. A sink that shows a listing while it is made may instead call writeMore later, a
  // part at a time between other work, until it returns false; clear() must then drop `rest`.
  virtual void listRest(std::unique_ptr<PendingListing> rest) {
    while (rest->writeMore()) {
    }
  }

  // For sinks that keep records of the listing rather than its text: called before the runs of
  // each word the listing writes, with its whole working list and its ordered, cut list (never
  // empty; see wordsOnly). The runs follow as usual. Does nothing by default.
  virtual void wordListed(ListingContext& /*context*/, std::string_view /*word*/,
                          const std::vector<KeptClue>& /*working*/,
                          const std::vector<KeptClue>& /*cut*/) {}
  // True when wordListed does something, so that a listing written ahead into a buffer must keep
  // those calls too. False by default.
  virtual bool takesWords() const { return false; }
  // True when the sink writes of a run only its text as it shows (shownText), and of a line
  // break only "\n": runs written ahead may then reach it as one run, their shown texts joined.
  // False by default.
  virtual bool textOnly() const { return false; }
  // For a textOnly sink: writes `shown`, the runs written ahead, each shown and then joined. As
  // one run of that text by default.
  virtual void appendShownRuns(std::string_view shown) { appendStyled(shown, {}, false); }
  // True when the sink reads of a word's listing only what wordListed hands over, and of the cut
  // list only its length (a word per line): the listing then neither orders the clues nor
  // writes their runs, and the cut list holds the clues the clue limit leaves in working-list
  // order. Runs of other kinds (a quip, "NO CLUES") still come. False by default.
  virtual bool wordsOnly() const { return false; }
  // Says that the runs up to the next finish() are the quip splitter's lines. Does nothing by
  // default.
  virtual void quipFollows() {}
};
