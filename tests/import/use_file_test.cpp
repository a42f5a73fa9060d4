// Clue-use files read whole, one line at a time: where the uses begin, which lines hold
// nothing, the line numbers uses and messages carry.
#include "import/use_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace {

// "LINE ENTRY|clue" for each use, "LINE see" for each cross-reference, or the error.
std::vector<std::string> readLines(const std::string& content, std::string* error = nullptr) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("uses.tsv"), content);
  InputFile file;
  std::string message;
  EXPECT_TRUE(file.open(tmp.file("uses.tsv"), message)) << message;
  std::vector<std::string> lines;
  const bool ok = readUseFile(
      file, {},
      [&](uint64_t line, LineResult result, const ParsedUse& use) {
        lines.push_back(std::to_string(line) + " " +
                        (result == LineResult::use
                             ? std::string(use.entry) + "|" + std::string(use.clue)
                             : std::string("see")));
      },
      message);
  // Messages name the file as given; the tests name it by its own name.
  const size_t at = message.find("uses.tsv");
  if (at != std::string::npos) message = message.substr(at);
  if (error) *error = ok ? "" : message;
  if (!error) {
    EXPECT_TRUE(ok) << message;
  }
  return lines;
}

TEST(UseFile, ReadsTheLinesOfEveryLayoutWithTheirLineNumbers) {
  using Lines = std::vector<std::string>;
  const struct {
    const char* what;
    std::string content;
    Lines lines;
  } cases[] = {
      {"fixed columns", "ERA\tEpoch\tNYT\t2020\nOREO\tCookie\tLAT\t\n",
       Lines{"1 ERA|Epoch", "2 OREO|Cookie"}},
      {"a header in its own order, after a byte-order mark",
       "\xEF\xBB\xBF"
       "Clue\tDate\tAnswer\tPublisher\nEpoch\t2020\tera\tNYT\n",
       Lines{"2 ERA|Epoch"}},
      {"carriage returns, blank lines and lone carriage returns",
       "answer\tclue\tpublisher\tdate\r\n\r\nERA\tEpoch\tNYT\t2020\r\n\n\r\nOREO\tCookie\tNYT\t\r"
       "\n",
       Lines{"3 ERA|Epoch", "6 OREO|Cookie"}},
      {"no line feed at the end", "ERA\tEpoch\tNYT\t2020", Lines{"1 ERA|Epoch"}},
      {"a cross-reference", "ERA\tSee 3-Down\tNYT\t2020\nSEA\tOcean\tNYT\t2020\n",
       Lines{"1 see", "2 SEA|Ocean"}},
      {"a header alone", "answer\tclue\n", Lines{}},
      {"nothing", "", Lines{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readLines(c.content), c.lines);
  }
}

TEST(UseFile, StopsAtTheFirstLineItCannotReadWithTheBuildersMessage) {
  const struct {
    const char* what;
    std::string content;
    std::string error;
  } cases[] = {
      {"a bad line", "ERA\tEpoch\tNYT\t2020\n\nERA\tEpoch\tXYZ\t2020\n",
       "uses.tsv:3: unknown publisher \"XYZ\" (expected a name or code that --help lists, or "
       "--other-publishers NAME)"},
      {"a header without a clue column", "answer\tdate\nERA\t2020\n",
       "uses.tsv:1: header without a clue column (expected the columns answer and clue, and "
       "optionally publisher, publication, pubid, source, date, year, difficulty, theme, puzzle, "
       "xdid, puzzle id)"},
      {"a line too long", "ERA\tEpoch\tNYT\t2020\n" + std::string(70000, 'x') + "\n",
       "uses.tsv:2: line too long: more than 65,536 bytes (expected lines of text)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    readLines(c.content, &error);
    EXPECT_EQ(error, c.error);
  }
  // A first line meant as a header says which of its names it does not know.
  std::string error;
  readLines("Answer\tClue\tSetter\nERA\tEpoch\n", &error);
  EXPECT_EQ(error.substr(0, error.find('"')), "uses.tsv:1: header with unknown column names ");
}

}  // namespace
