#include "tools/query/output.h"

#include "listing/record_sinks.h"
#include "listing/text_sinks.h"

std::unique_ptr<ResultSink> makeOutputSink(const Options& options, bool colour, std::ostream& out) {
  const bool byUses = options.byUses;
  switch (options.format) {
    case OutputFormat::Runs:
      return std::make_unique<JsonRunsSink>(out);
    case OutputFormat::Records:
      return std::make_unique<RecordsSink>(out);
    case OutputFormat::Words:
      return std::make_unique<WordsSink>(out, byUses);
    case OutputFormat::WordList:
      return std::make_unique<WordListSink>(out, byUses, options.minScore);
    case OutputFormat::Ansi:
      return std::make_unique<AnsiSink>(out);
    case OutputFormat::Text:
      break;
  }
  if (colour) return std::make_unique<AnsiSink>(out);
  return std::make_unique<PlainTextSink>(out);
}

std::string_view answerTrailer(OutputFormat format) {
  const bool json = format == OutputFormat::Runs || format == OutputFormat::Records;
  return json ? "{\"end\": true}\n" : "";
}
