// The clues a check reads from its files: a puzzle's clues in the file's order with their
// labels, a clue-use file's lines, and the builder's message for a file it cannot read.
#include "check/check_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/import/puzzle_writers.h"
#include "tests/support/testutil.h"

namespace {

// "LABEL ENTRY|text" for each clue of each file read.
std::vector<std::string> labelled(const std::vector<CheckedFile>& files) {
  std::vector<std::string> out;
  for (const CheckedFile& file : files) {
    for (const CheckedClue& clue : file.clues) {
      out.push_back(clueLabel(file, clue) + " " + clue.entry + "|" + clue.text);
    }
  }
  return out;
}

TEST(CheckInput, ReadsAPuzzlesCluesInItsOrderWithTheirLabels) {
  testutil::TempDir tmp;
  puzzletest::TestPuzzle p;
  p.rows = {"MA#", "AB#", "##C"};
  // 1A MA, 1D MA, 2D AB, 3A AB: a cross-reference and a clue without text among them.
  p.clues = {"Ma, in a way", "See 3-Across", "", "Abbey"};
  testutil::writeFile(tmp.file("p.puz"), puzzletest::puzBytes(p));
  std::vector<CheckedFile> files;
  std::string error;
  ASSERT_TRUE(readCheckedFiles(tmp.file("p.puz"), files, error)) << error;
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].puzzle);
  EXPECT_EQ(files[0].name, tmp.file("p.puz"));
  EXPECT_EQ(labelled(files), (std::vector<std::string>{"1A MA|Ma, in a way", "3A AB|Abbey"}));
  EXPECT_EQ(files[0].crossReferences, 1u);
  EXPECT_EQ(files[0].leftOut, 1u);
}

// The check reads puzzle files through the builder's readers: a jpz clue keeps the spaces
// between its markup and the label its list gives it, and a file whose clues would spell out
// far more than it holds is refused.
TEST(CheckInput, ReadsPuzzleFilesThroughTheBuildersBoundedReaders) {
  testutil::TempDir tmp;
  testutil::writeFile(
      tmp.file("p.jpz"),
      "<rectangular-puzzle><crossword><grid width=\"3\" height=\"1\">"
      "<cell x=\"1\" y=\"1\" solution=\"C\"/><cell x=\"2\" y=\"1\" solution=\"A\"/>"
      "<cell x=\"3\" y=\"1\" solution=\"T\"/></grid><word id=\"1\" x=\"1-3\" "
      "y=\"1\"/><clues><title><b>Across</b></title><clue word=\"1\" number=\"1\">"
      "<i>Moby</i> <b>Dick</b> pet?</clue></clues></crossword></rectangular-puzzle>");
  std::vector<CheckedFile> files;
  std::string error;
  ASSERT_TRUE(readCheckedFiles(tmp.file("p.jpz"), files, error)) << error;
  EXPECT_EQ(labelled(files), (std::vector<std::string>{"1A CAT|Moby Dick pet?"}));
  // 20,000 clues of one 1,000-letter word: 20 MB of answers from a file of 200 KB.
  std::string xd = "Title: Long\n\n" + std::string(1000, 'A') + "\n\n";
  for (int i = 0; i < 20000; ++i) xd += "A1. x ~ A\n";
  testutil::writeFile(tmp.file("many.xd"), xd);
  files.clear();
  EXPECT_FALSE(readCheckedFiles(tmp.file("many.xd"), files, error));
  EXPECT_EQ(error,
            tmp.file("many.xd") + ": more clues and answers than a puzzle file of its size holds");
  EXPECT_TRUE(files.empty());
}

TEST(CheckInput, ReadsAClueUseFileByLine) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("uses.tsv"),
                      "Answer\tClue\tPublisher\tDate\r\nsea lion\tBarker\tNYT\t2020\r\n\r\n"
                      "ERA\tSee 3-Down\tNYT\t2020\r\nERA\tEpoch\tLAT\t\r\n");
  std::vector<CheckedFile> files;
  std::string error;
  ASSERT_TRUE(readCheckedFiles(tmp.file("uses.tsv"), files, error)) << error;
  ASSERT_EQ(files.size(), 1u);
  EXPECT_FALSE(files[0].puzzle);
  EXPECT_EQ(labelled(files), (std::vector<std::string>{"2 SEALION|Barker", "5 ERA|Epoch"}));
  EXPECT_EQ(files[0].crossReferences, 1u);
}

TEST(CheckInput, SaysWhyAFileCannotBeRead) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("bad.tsv"), "ERA\tEpoch\tNYT\t2020\nERA\tEpoch\tXYZ\t2020\n");
  testutil::writeFile(tmp.file("cut.puz"), puzzletest::puzBytes([] {
                                             puzzletest::TestPuzzle p;
                                             p.rows = {"AT", "NO"};
                                             p.clues = {"At", "An", "To", "No"};
                                             return p;
                                           }())
                                               .substr(0, 60));
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {tmp.file("missing.tsv"),
       "cannot open " + tmp.file("missing.tsv") + ": No such file or directory"},
      {tmp.file("bad.tsv"), tmp.file("bad.tsv") +
                                ":2: unknown publisher \"XYZ\" (expected a name or code that "
                                "--help lists, or --other-publishers NAME)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<CheckedFile> files;
    std::string error;
    EXPECT_FALSE(readCheckedFiles(c.path, files, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(files.empty());
  }
  // A damaged puzzle file: its path, then the reader's own words.
  std::vector<CheckedFile> files;
  std::string error;
  EXPECT_FALSE(readCheckedFiles(tmp.file("cut.puz"), files, error));
  EXPECT_EQ(error.substr(0, tmp.file("cut.puz").size() + 2), tmp.file("cut.puz") + ": ");
  EXPECT_GT(error.size(), tmp.file("cut.puz").size() + 2);
}

}  // namespace
