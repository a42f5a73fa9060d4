// wordlode-query: runs queries against the database exactly as the window program would and
// prints the result area as plain text, JSON Lines of runs, or terminal colours.
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "db/database_files.h"
#include "db/default_data_dir.h"
#include "db/mapped_source.h"
#include "listing/text_sinks.h"
#include "search/search.h"
#include "settings/settings_file.h"
#include "wordlode_version.h"

namespace {

constexpr const char* kUsage =
    "usage: wordlode-query [--data DIR] [--format text|runs|ansi] [--] [QUERY]\n";

constexpr const char* kHelp =
    "Runs QUERY, or each line of standard input, against the clue database and prints the\n"
    "result area. Settings are read from wordlode2.ini in the current directory (never\n"
    "written); theme groups from longs in the current directory.\n"
    "\n"
    "  --data DIR     the directory holding clueptrs and cluedata\n"
    "  --format F     text: the result area's bytes; runs: JSON Lines, one run per line\n"
    "                 ({\"end\": true} after each query read from standard input);\n"
    "                 ansi: terminal colours. Default: ansi on a terminal, else text\n"
    "  --help         this text\n"
    "  --version      the version\n";

enum class Format { Text, Runs, Ansi };

struct Options {
  std::optional<std::string> dataDir;
  std::optional<Format> format;
  std::optional<std::string> query;
  bool help = false;
  bool version = false;
};

std::optional<Format> formatNamed(std::string_view name) {
  if (name == "text") return Format::Text;
  if (name == "runs") return Format::Runs;
  if (name == "ansi") return Format::Ansi;
  return std::nullopt;
}

// False on bad usage.
bool parseArguments(int argc, char** argv, Options& options) {
  bool positionalOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool isOption = !positionalOnly && arg.size() > 1 && arg[0] == '-';
    if (!isOption) {
      if (options.query) return false;
      options.query = std::string(arg);
      continue;
    }
    if (arg == "--") {
      positionalOnly = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    if (arg == "--version") {
      options.version = true;
      continue;
    }
    const size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    if (name != "--data" && name != "--format") return false;
    std::string_view value;
    if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < argc) {
      value = argv[++i];
    } else {
      return false;
    }
    if (name == "--data") {
      options.dataDir = std::string(value);
    } else {
      options.format = formatNamed(value);
      if (!options.format) return false;
    }
  }
  return true;
}

std::unique_ptr<ResultSink> makeSink(Format format, std::ostream& out) {
  switch (format) {
    case Format::Runs:
      return std::make_unique<JsonRunsSink>(out);
    case Format::Ansi:
      return std::make_unique<AnsiSink>(out);
    case Format::Text:
      break;
  }
  return std::make_unique<PlainTextSink>(out);
}

void writeAll(const std::string& bytes) {
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(STDOUT_FILENO, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    left -= static_cast<size_t>(n);
  }
}

// One query into a cleared result area, then `trailer`, written to standard output in one
// piece so that a reader at the other end of a pipe sees each answer whole.
void runOne(Session& session, std::ostringstream& buffer, std::string_view text,
            std::string_view trailer = {}) {
  buffer.str({});
  session.sink->clear();
  runQuery(session, text);
  buffer << trailer;
  writeAll(buffer.str());
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parseArguments(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (options.help) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(WORDLODE_VERSION "\n", stdout);
    return 0;
  }
  std::setlocale(LC_CTYPE, "");

  Session session;
  session.saveEnabled = false;
  loadSettings(session.settings, session.lastUpdateNotice, session.settingsPath);
  // One query is over in moments: its entry words are walked where the system caches the
  // file, without a copy. A session over standard input may run for long, so it copies them.
  const bool once = options.query.has_value();
  if (once) guardMappedViews("wordlode-query");
  const LoadStatus loaded =
      loadDatabase(session.db, options.dataDir ? *options.dataDir : defaultDataDirectory(),
                   once ? EntryListMemory::Mapped : EntryListMemory::Copied);
  if (!loaded.ok() && loaded.file == DatabaseFile::Index) {
    std::fputs(loadFailureLine(loaded, "wordlode-query").c_str(), stderr);
    return 1;
  }

  const Format format =
      options.format.value_or(isatty(STDOUT_FILENO) ? Format::Ansi : Format::Text);
  std::ostringstream buffer;
  const std::unique_ptr<ResultSink> sink = makeSink(format, buffer);
  session.sink = sink.get();

  if (options.query) {
    // The entry line holds a single line.
    const std::string& query = *options.query;
    runOne(session, buffer, std::string_view(query).substr(0, query.find('\n')));
    // The answer is written; the database and the session go with the process, as freeing
    // megabytes of them one by one would only make a one-query run take longer.
    std::_Exit(EXIT_SUCCESS);
  }

  char* line = nullptr;
  size_t capacity = 0;
  ssize_t length;
  while ((length = ::getline(&line, &capacity, stdin)) >= 0) {
    std::string_view text(line, static_cast<size_t>(length));
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    runOne(session, buffer, text, format == Format::Runs ? "{\"end\": true}\n" : "");
  }
  std::free(line);
  return 0;
}
