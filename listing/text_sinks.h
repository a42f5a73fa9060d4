// Result sinks that do not need a window: a recorder for tests, and the three output formats
// of the command-line tool.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "listing/result_sink.h"

// Keeps every run and line break in order. `text()` is the plain text of the result area.
class RecordingSink : public ResultSink {
 public:
  struct Run {
    std::string text;
    std::string colour;  // empty for a plain line break
    bool italic = false;
    bool isLineBreak() const { return colour.empty(); }
  };

  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
  void clear() override;
  void finish() override { ++scrolls_; }

  const std::vector<Run>& runs() const { return runs_; }
  std::string text() const;
  int scrolls() const { return scrolls_; }

 private:
  std::vector<Run> runs_;
  int scrolls_ = 0;
};

// A sink that writes to a stream as it goes: there is no area to clear or scroll.
class StreamSink : public ResultSink {
 public:
  explicit StreamSink(std::ostream& out) : out_(out) {}
  void clear() override {}
  void finish() override {}

 protected:
  std::ostream& out_;
};

// The result area's text: each run as it shows (shownText, in UTF-8) and "\n" for line breaks.
class PlainTextSink : public StreamSink {
 public:
  using StreamSink::StreamSink;
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
  bool textOnly() const override { return true; }
  void appendShownRuns(std::string_view shown) override { out_ << shown; }

 private:
  std::string shown_;  // the run being written, when it does not show as it is
};

// JSON Lines: {"text": "...", "colour": "RED", "italic": false} per run, {"text": "\n"} per
// line break; texts as jsonString writes them.
class JsonRunsSink : public StreamSink {
 public:
  using StreamSink::StreamSink;
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
};

// The text with each run as it shows (shownText) in its terminal colour (24-bit SGR, see
// terminalColour) and italic (SGR 3), reset after each run; a run in the terminal's own
// foreground and upright is written bare, an empty run not at all.
class AnsiSink : public StreamSink {
 public:
  using StreamSink::StreamSink;
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
};

// A JSON string literal (with quotes) of `text` read by the text rule (UTF-8, else
// Windows-1252), in UTF-8: characters outside ASCII as themselves, the control characters
// (U+0000-U+001F, U+007F-U+009F) escaped.
std::string jsonString(std::string_view text);
