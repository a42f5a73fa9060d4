// wordlode-query: runs queries against the database exactly as the window program would and
// writes the result area as text (plain or coloured), JSON Lines of runs or of clue records,
// or a scored word list; or checks the clues of puzzle files against the database.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "check/check_files.h"
#include "check/check_records.h"
#include "check/check_report.h"
#include "db/database_files.h"
#include "db/default_data_dir.h"
#include "db/mapped_source.h"
#include "search/search.h"
#include "settings/settings_file.h"
#include "tools/query/colour_choice.h"
#include "tools/query/help_text.h"
#include "tools/query/line_reader.h"
#include "tools/query/options.h"
#include "tools/query/output.h"
#include "tools/query/stdout_buffer.h"
#include "wordlode_version.h"

namespace {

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

// One query into a cleared result area, then `trailer`, written to standard output (held
// whole until then when the buffer is told to, so that a reader at the other end of a pipe
// sees each answer of a session whole).
void runOne(Session& session, DescriptorBuffer& buffer, std::string_view text,
            std::string_view trailer = {}) {
  session.sink->clear();
  runQuery(session, text);
  buffer.sputn(trailer.data(), static_cast<std::streamsize>(trailer.size()));
  buffer.flushAll();
}

// An empty text when the settings file named on the command line can be read, else what is
// wrong with it. A file named there that is missing is a mistake, not a first start.
std::string settingsFileProblem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return regular ? "" : "not a regular file";
}

void reportTooLong(std::string_view where) {
  std::fprintf(stderr, "wordlode-query: %.*s is longer than %zu bytes; not run\n",
               static_cast<int>(where.size()), where.data(), kMaxQueryBytes);
}

// A `cluedata` changed in place since the load, or a block of it found damaged, makes answers
// lack clues: the answer written stands, and the run ends with a failure status.
void endOnReadFault(const Session& session, const std::string& dataPath) {
  const LoadStatus& fault = session.db.readFault();
  if (fault.ok()) return;
  std::fputs(readFaultLine(fault, "wordlode-query", dataPath).c_str(), stderr);
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

// The freshness check of `options.checkFiles`, written whole: the report of the files that can
// be read, and a line on standard error for each that cannot, which makes the status 1.
[[noreturn]] void runCheck(const Options& options, Session& session, DescriptorBuffer& buffer,
                           std::ostream& out, const std::string& dataPath) {
  std::vector<CheckedFileResult> files;
  std::vector<std::string> errors;
  checkFiles(session.db, session.settings, session.runFilters, options.checkFiles, files, errors);
  for (const std::string& error : errors) {
    std::fprintf(stderr, "wordlode-query: %s\n", error.c_str());
  }
  // No file read, nothing to report on.
  if (!files.empty() || errors.empty()) {
    if (options.format == OutputFormat::Records) {
      out << checkRecords(files);
    } else {
      writeCheckReport(files, *session.sink);
      session.sink->finish();
    }
  }
  out.flush();
  buffer.flushAll();
  endOnReadFault(session, dataPath);
  std::_Exit(errors.empty() ? EXIT_SUCCESS : EXIT_FAILURE);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parseArguments(argc, argv, options, error)) {
    std::fprintf(stderr, "wordlode-query: %s\nTry 'wordlode-query --help' for more information.\n",
                 error.c_str());
    return 2;
  }
  if (options.help) {
    writeAll(std::string(helpText()));
    return 0;
  }
  if (options.version) {
    std::fputs(WORDLODE_VERSION "\n", stdout);
    return 0;
  }
  std::setlocale(LC_CTYPE, "");

  Session session;
  session.saveEnabled = false;
  if (options.settingsFile) {
    session.settingsPath = *options.settingsFile;
    const std::string problem = settingsFileProblem(session.settingsPath);
    if (!problem.empty()) {
      std::fprintf(stderr, "wordlode-query: %s: %s\n", session.settingsPath.c_str(),
                   problem.c_str());
      return 2;
    }
  }
  loadSettings(session.settings, session.lastUpdateNotice, session.settingsPath);
  applyOverrides(options.overrides, session.settings);
  session.runFilters = runFiltersOf(options.overrides);
  if (options.regex) session.givenPattern = *options.regex;
  if (options.anagram) session.givenPattern = *options.anagram;

  if (options.query && options.query->size() > kMaxQueryBytes) {
    reportTooLong("the query");
    return 1;
  }
  // One query is over in moments: its entry words are walked where the system caches the
  // file, without a copy. A session over standard input may run for long, so it copies them.
  const bool once = options.query.has_value() || options.check;
  if (once) guardMappedViews("wordlode-query");
  const std::string dataDir = options.dataDir ? *options.dataDir : defaultDataDirectory();
  // A check lists no theme conflicts: the theme groups need not be read.
  const LoadStatus loaded =
      loadDatabase(session.db, dataDir, once ? EntryListMemory::Mapped : EntryListMemory::Copied,
                   options.check ? ThemeGroupsLoad::Skipped : ThemeGroupsLoad::Read);
  if (!loaded.ok()) {
    const std::string report = loadFailureLine(loaded, "wordlode-query", IndexLine::Prefixed) +
                               loadFailureHint("wordlode-query");
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    // Ends at once, as after the one query: the threads the load started may still be waiting.
    std::_Exit(EXIT_FAILURE);
  }

  const bool colour = colourWanted(options.colour, isatty(STDOUT_FILENO), std::getenv("NO_COLOR"));
  // One query's listing goes out as it is written, a megabyte at a time, so that a listing of
  // the whole database is never held in memory; a session's answers go out whole.
  DescriptorBuffer buffer(STDOUT_FILENO, once ? size_t{1} << 20 : SIZE_MAX);
  std::ostream out(&buffer);
  const std::unique_ptr<ResultSink> sink = makeOutputSink(options, colour, out);
  session.sink = sink.get();

  if (options.check) runCheck(options, session, buffer, out, dataFilePath(dataDir, "cluedata"));
  if (options.query) {
    // The entry line holds a single line.
    const std::string& query = *options.query;
    runOne(session, buffer, std::string_view(query).substr(0, query.find('\n')));
    endOnReadFault(session, dataFilePath(dataDir, "cluedata"));
    // The answer is written; the database and the session go with the process, as freeing
    // megabytes of them one by one would only make a one-query run take longer.
    std::_Exit(EXIT_SUCCESS);
  }

  const std::string_view trailer = answerTrailer(options.format);
  LineReader reader(STDIN_FILENO, kMaxQueryBytes);
  std::string line;
  int status = EXIT_SUCCESS;
  for (size_t number = 1;; ++number) {
    const LineReader::Result got = reader.next(line);
    if (got == LineReader::Result::End) {
      // A given word pattern with no line to filter its clues lists them unfiltered, as with an
      // empty QUERY: an input without lines would otherwise give nothing at all.
      if (number == 1 && session.givenPattern) {
        runOne(session, buffer, "");
        endOnReadFault(session, dataFilePath(dataDir, "cluedata"));
      }
      break;
    }
    if (got == LineReader::Result::TooLong) {
      reportTooLong("line " + std::to_string(number) + " of standard input");
      // The answer stays empty, so that a reader pairing lines with answers keeps in step.
      writeAll(std::string(trailer));
      status = 1;
      continue;
    }
    runOne(session, buffer, line, trailer);
    endOnReadFault(session, dataFilePath(dataDir, "cluedata"));
  }
  return status;
}
