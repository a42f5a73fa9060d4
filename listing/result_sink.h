// The one way text reaches the result area: runs of text, each with a colour name of the
// toolkit's colour database and an italic flag, and plain line breaks. The window, the
// command-line tool and the tests each put their own sink behind it.
#pragma once

#include <string_view>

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
};
