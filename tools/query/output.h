// How wordlode-query writes what a query gives: the sink for the chosen format and what follows
// each query read from standard input.
#pragma once

#include <memory>
#include <ostream>
#include <string_view>

#include "listing/result_sink.h"
#include "tools/query/options.h"

// The sink writing the format of `options` to `out`; `colour` turns the text format into
// terminal colours (ansi is always coloured, the other formats never).
std::unique_ptr<ResultSink> makeOutputSink(const Options& options, bool colour, std::ostream& out);

// What follows each answer to a line of standard input: {"end": true} in the JSON formats, so
// that a reader knows where one answer ends; nothing in the others.
std::string_view answerTrailer(OutputFormat format);
