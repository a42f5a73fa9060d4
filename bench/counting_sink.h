// A result sink for benchmarks that only counts the bytes it is given, so that the figures are
// the work that made them and leave out any display.
#pragma once

#include <cstddef>
#include <string_view>

#include "listing/result_sink.h"

class CountingSink : public ResultSink {
 public:
  void appendStyled(std::string_view text, std::string_view, bool) override {
    bytes += text.size();
  }
  void lineBreak() override { ++bytes; }
  void clear() override { bytes = 0; }
  void finish() override {}
  size_t bytes = 0;
};
