#include "import/columns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The field index of answer, clue, publisher, date, difficulty, theme and puzzle.
using Fields = std::vector<int>;

Fields fieldsOf(const Columns& c) {
  return Fields(std::begin(c.field), std::end(c.field));
}

TEST(ReadHeader, ReadsTheColumnsByName) {
  const struct {
    std::string line;
    Fields fields;
    std::vector<std::string> ignored;
  } cases[] = {
      {"answer\tclue\tpublisher\tdate\tdifficulty\ttheme\tpuzzle", {0, 1, 2, 3, 4, 5, 6}, {}},
      {"answer\tclue\tpublication\tdate", {0, 1, 2, 3, -1, -1, -1}, {}},
      {"pubid\tyear\tanswer\tclue", {2, 3, 0, 1, -1, -1, -1}, {}},
      {"ANSWER\tClue\tPuzzle ID\tTheme", {0, 1, -1, -1, -1, 3, 2}, {}},
      {"xdid\tanswer\tclue\tsource", {1, 2, 3, -1, -1, -1, 0}, {}},
      {" answer \t clue\tpuzzle_id\r", {0, 1, -1, -1, -1, -1, 2}, {}},
      {"answer\tclue\tAuthor\ttitle", {0, 1, -1, -1, -1, -1, -1}, {"author", "title"}},
      {"answer\tclue\tdate\tyear", {0, 1, -1, 2, -1, -1, -1}, {"year"}},
      {"clue\tanswer\tclue", {1, 0, -1, -1, -1, -1, -1}, {"clue"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Columns columns;
    std::string error;
    ASSERT_EQ(readHeader(c.line, columns, error), HeaderKind::columns) << error;
    EXPECT_TRUE(columns.named);
    EXPECT_EQ(fieldsOf(columns), c.fields);
    EXPECT_EQ(columns.ignored, c.ignored);
  }
}

TEST(ReadHeader, TakesALineForDataUnlessEveryFieldNamesAColumn) {
  for (const char* line : {"answering\tmachine\tNYT\t2021", "answers\tclue\tpublisher\tdate",
                           "ANSWER\tclue\tNYT\t2020", "answer\tclue\t", "answer\tclue\tauthor id",
                           "OREO\tCookie", "answer clue publisher date", "",
                           "\xEF\xBB\xBF"
                           "answer\tclue"}) {
    SCOPED_TRACE(line);
    Columns columns = fixedColumns();
    std::string error;
    EXPECT_EQ(readHeader(line, columns, error), HeaderKind::none);
    EXPECT_FALSE(columns.named);
  }
}

TEST(ReadHeader, RefusesAHeaderItCannotReadUsesBy) {
  std::string wide = "answer\tclue";
  for (int i = 0; i < 63; ++i) wide += "\tnotes";
  const struct {
    std::string line, error;
  } cases[] = {
      {"clue\tdate",
       "header without an answer column (expected the columns answer and clue, "
       "and optionally publisher, publication, pubid, source, date, year, "
       "difficulty, theme, puzzle, xdid, puzzle id)"},
      {"answer\tauthor",
       "header without a clue column (expected the columns answer and clue, "
       "and optionally publisher, publication, pubid, source, date, year, "
       "difficulty, theme, puzzle, xdid, puzzle id)"},
      {wide, "header with 65 columns (expected at most 64)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 40));
    Columns columns;
    std::string error;
    EXPECT_EQ(readHeader(c.line, columns, error), HeaderKind::unusable);
    EXPECT_EQ(error, c.error);
  }
}

TEST(LooksLikeHeader, NamesTheUnknownColumnsOfAMeantHeader) {
  std::string message = "unchanged";
  EXPECT_FALSE(looksLikeHeader("answering\tmachine\tNYT\t2021", message));
  EXPECT_FALSE(looksLikeHeader("answer\tdate\tfoo", message));
  EXPECT_EQ(message, "unchanged");
  ASSERT_TRUE(looksLikeHeader("Answer\tClue\tauthor_id\tgrid size\r", message));
  EXPECT_EQ(message.rfind("header with unknown column names \"author_id\", \"grid size\" "
                          "(expected the column names answer, clue, publisher, ",
                          0),
            0u)
      << message;
}

}  // namespace
