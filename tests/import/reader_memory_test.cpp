// The memory of the puzzle readers, as the peak resident memory of a child process that reads
// a file from the disk: a large ipuz, jpz or xd file of squares, clues or long texts is read
// within four times its size (its XML's, zipped), and a small file that names a long word from
// very many clues, or one square over and over, is refused or read without spelling it out.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <functional>
#include <string>

#include "import/puzzle_file.h"
#include "tests/import/puzzle_writers.h"
#include "tests/support/child_process.h"
#include "tests/support/testutil.h"

namespace {

// Besides four times the file: the reader's fixed allowance for clues, and the program's own.
constexpr long long kSlackBytes = 12 << 20;

struct ChildRun {
  long long grownBytes = -1;  // the growth of its peak resident memory
  std::string outcome;        // what `fn` gave
};

// Runs `fn` in a child process, so that the memory it takes is its own.
ChildRun inChild(const std::function<std::string()>& fn) {
  const testutil::ChildResult child = testutil::runInChild([&] {
    struct rusage before {};
    getrusage(RUSAGE_SELF, &before);
    const std::string outcome = fn();
    struct rusage after {};
    getrusage(RUSAGE_SELF, &after);
    const long long grown = (after.ru_maxrss - before.ru_maxrss) * 1024LL;
    return std::string(reinterpret_cast<const char*>(&grown), sizeof grown) + outcome;
  });
  ChildRun run;
  if (child.output.size() >= sizeof run.grownBytes) {
    std::memcpy(&run.grownBytes, child.output.data(), sizeof run.grownBytes);
    run.outcome = child.output.substr(sizeof run.grownBytes);
  }
  return run;
}

// Writes `make()` to `path` from a child process, as above, and returns the size written.
size_t writeInChild(const std::string& path, const std::function<std::string()>& make) {
  const ChildRun run = inChild([&] {
    const std::string bytes = make();
    testutil::writeFile(path, bytes);
    return std::to_string(bytes.size());
  });
  return run.outcome.empty() ? 0 : std::stoul(run.outcome);
}

// readPuzzleFile's outcome: "N clues, M answers" or its error.
std::string readOutcome(const std::string& path) {
  std::string bytes, error;
  Puzzle puzzle;
  if (!readPuzzleFile(path, bytes, puzzle, error)) return error;
  size_t answers = 0;
  for (const PuzzleClue& clue : puzzle.clues) answers += !clue.answer.empty();
  return std::to_string(puzzle.clues.size()) + " clues, " + std::to_string(answers) + " answers";
}

TEST(ReaderMemory, LargeFilesAreReadWithinFourTimesTheirSize) {
  if (testutil::kSanitizedMemory) GTEST_SKIP() << "a sanitizer's memory is not the reader's";
  testutil::TempDir tmp;
  const struct {
    const char* name;
    const char* kind;  // ipuz, jpz, zip (a zipped jpz) or xd
    int side;
    size_t clueBytes;
  } cases[] = {
      {"ipuz-squares", "ipuz", 1000, 30},  // 21 MB: a million squares, 256,606 clues
      {"ipuz-texts", "ipuz", 15, 300000},  // 18 MB: 61 clues
      {"jpz-squares", "jpz", 700, 30},     // 34 MB: 490,000 squares, 125,822 clues
      {"zip-squares", "zip", 700, 30},     // the same XML, 6.7 MB zipped
      {"jpz-texts", "jpz", 15, 300000},    // 18 MB
      {"xd-squares", "xd", 1000, 30},      // 14 MB
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string kind = c.kind;
    const std::string path =
        tmp.file(std::string(c.name) + "." + (kind == "zip" ? std::string("jpz") : kind));
    // Written from a child, so that the writing's memory is not the parent's when it reads;
    // it tells the size that bounds the reading (the file's, or its XML's) and the clues.
    const ChildRun written = inChild([&] {
      const puzzletest::TestPuzzle p = puzzletest::largePuzzle(c.side, c.clueBytes);
      const std::string text = kind == "ipuz" ? puzzletest::ipuzText(p)
                               : kind == "xd" ? puzzletest::xdText(p)
                                              : puzzletest::jpzText(p);
      testutil::writeFile(path, kind == "zip" ? puzzletest::zipped("puzzle.xml", text) : text);
      return std::to_string(text.size()) + " " + std::to_string(p.clues.size());
    });
    size_t textBytes = 0, clues = 0;
    ASSERT_EQ(std::sscanf(written.outcome.c_str(), "%zu %zu", &textBytes, &clues), 2);
    const ChildRun run = inChild([&] { return readOutcome(path); });
    EXPECT_EQ(run.outcome, std::to_string(clues) + " clues, " + std::to_string(clues) + " answers");
    EXPECT_GT(run.grownBytes, 0);
    EXPECT_LE(run.grownBytes, 4 * static_cast<long long>(textBytes) + kSlackBytes)
        << run.grownBytes / textBytes << " times the file's " << textBytes << " bytes";
  }
}

// A grid of one row of `width` squares "A", its first square numbered 1.
std::string oneRowIpuz(int width, const std::string& clues) {
  std::string puzzle = "[1", solution = "[\"A\"";
  for (int x = 1; x < width; ++x) {
    puzzle += ", 0";
    solution += ", \"A\"";
  }
  return R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": )" +
         std::to_string(width) + R"(, "height": 1}, "puzzle": [)" + puzzle + "]], \"solution\": [" +
         solution + "]], \"clues\": {\"Across\": [" + clues + "]}}";
}

TEST(ReaderMemory, CluesThatWouldSpellOutFarMoreThanTheFileAreRefusedOrCut) {
  if (testutil::kSanitizedMemory) GTEST_SKIP() << "a sanitizer's memory is not the reader's";
  testutil::TempDir tmp;
  const struct {
    const char* name;
    std::function<std::string()> make;
    std::string outcome;
  } cases[] = {
      // 400,000 clues of the one 1000-letter word: 400 MB of answers from 4 MB.
      {"many.ipuz",
       [] {
         std::string clues = "[1, \"x\"]";
         for (int i = 1; i < 400000; ++i) clues += ", [1, \"x\"]";
         return oneRowIpuz(1000, clues);
       },
       "more clues and answers than a puzzle file of its size holds"},
      {"many.jpz",
       [] {
         std::string cells, clues;
         for (int x = 1; x <= 1000; ++x) {
           cells += "<cell x=\"" + std::to_string(x) + "\" y=\"1\" solution=\"A\"/>";
         }
         for (int i = 0; i < 300000; ++i) clues += "<clue word=\"1\">x</clue>";
         return "<rectangular-puzzle><crossword><grid width=\"1000\" height=\"1\">" + cells +
                "</grid><word id=\"1\" x=\"1-1000\" y=\"1\"/><clues>" + clues +
                "</clues></crossword></rectangular-puzzle>";
       },
       "more clues and answers than a puzzle file of its size holds"},
      {"many.xd",
       [] {
         std::string xd = "Title: Long\n\n" + std::string(1000, 'A') + "\n\n";
         for (int i = 0; i < 400000; ++i) xd += "A1. x ~ A\n";
         return xd;
       },
       "more clues and answers than a puzzle file of its size holds"},
      // One clue naming a square of 1,000 letters 300,000 times: 300 MB from 2 MB.
      {"cells.ipuz",
       [] {
         std::string cells = "[1, 1]";
         for (int i = 1; i < 300000; ++i) cells += ", [1, 1]";
         return R"({"kind": ["http://ipuz.org/crossword#1"],
           "dimensions": {"width": 1, "height": 1}, "solution": [[")" +
                std::string(1000, 'Q') + R"("]], "clues": {"Across": [{"clue": "Q", "cells": [)" +
                cells + "]}]}}";
       },
       "1 clues, 0 answers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tmp.file(c.name);
    const size_t bytes = writeInChild(path, c.make);
    const ChildRun run = inChild([&] { return readOutcome(path); });
    EXPECT_EQ(run.outcome, c.outcome);
    EXPECT_LE(run.grownBytes, 4 * static_cast<long long>(bytes) + kSlackBytes)
        << run.grownBytes / static_cast<long long>(bytes) << " times the file's " << bytes
        << " bytes";
  }
}

}  // namespace
