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

// The result area's bytes exactly: run texts and "\n" for line breaks.
class PlainTextSink : public StreamSink {
 public:
  using StreamSink::StreamSink;
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
  bool textOnly() const override { return true; }
};

// JSON Lines: {"text": "...", "colour": "RED", "italic": false} per run, {"text": "\n"} per
// line break; bytes 0x80-0xFF written as \u0080-\u00ff.
class JsonRunsSink : public StreamSink {
 public:
  using StreamSink::StreamSink;
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
};

// The text with each run in its terminal colour (24-bit SGR, see terminalColour) and italic
// (SGR 3), reset after each run; a run in the terminal's own foreground and upright is written
// bare, an empty run not at all.
class AnsiSink : public StreamSink {
 public:
  using StreamSink::StreamSink;
  void appendStyled(std::string_view text, std::string_view colour, bool italic) override;
  void lineBreak() override;
};

// A JSON string literal (with quotes) for 8-bit text: bytes 0x80-0xFF as \u0080-\u00ff.
std::string jsonString(std::string_view text);
