// The ipuz reader: the clue forms, block and omitted squares, multi-letter squares, the text
// fields, and files that are no crossword, damaged or truncated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/puzzles/puzzle.h"
#include "tests/import/puzzle_writers.h"
#include "tests/import/reader_checks.h"

namespace {

using puzzletest::expectedRows;
using puzzletest::readError;
using puzzletest::readOk;
using puzzletest::Rows;
using puzzletest::rows;

// A 3 × 3 grid with a block in the middle of the top row and an omitted corner:
//   1 C  #  2 T
//   3 O  W  L
//     B  E  null
std::string document(const std::string& clues, const std::string& extra = "") {
  return R"({"version": "http://ipuz.org/v2", "kind": ["http://ipuz.org/crossword#1"],)" + extra +
         R"("dimensions": {"width": 3, "height": 3},
  "puzzle": [[1, "#", 2], [3, 0, 0], [0, 0, null]],
  "solution": [["C", "#", "T"], ["O", {"value": "W"}, "L"], ["B", "E", null]],
  "clues": )" +
         clues + "}";
}

TEST(IpuzReader, ReadsEveryFormOfClue) {
  const struct {
    const char* clues;
    Rows expected;
  } cases[] = {
      {R"({"Across": [[3, "Hooter"]], "Down": [[1, "Corn part"], ["2", "Tall"]]})",
       {"OWL|Hooter", "COB|Corn part", "TL|Tall"}},
      {R"({"Across": [{"number": 3, "clue": "Hooter"}], "Down": [{"number": "1", "clue": "Cob"}]})",
       {"OWL|Hooter", "COB|Cob"}},
      // Plain strings go to the words in order.
      {R"({"Across": ["Hooter"], "Down": ["Corn part", "Tall"]})",
       {"OWL|Hooter", "COB|Corn part", "TL|Tall"}},
      // Cells named by the clue itself (x and y from 1).
      {R"({"Across": [{"number": 9, "clue": "Wet", "cells": [[2, 2], [2, 3]]}]})", {"WE|Wet"}},
      // "Down" before "Across" in the file: across clues still come first; labels as
      // "Across:Label" count as Across.
      {R"({"Down:Vertical": [[1, "Cob"]], "Across:Horizontal": [[3, "Owl"]]})",
       {"OWL|Owl", "COB|Cob"}},
      // A number the grid does not have gives a clue without an answer.
      {R"({"Across": [[7, "Nowhere"]]})", {"|Nowhere"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rows(readOk(readIpuzFile, document(c.clues))), c.expected) << c.clues;
}

TEST(IpuzReader, SpellsMultiLetterSquaresAndCleansClueText) {
  const std::string text =
      R"({"version": "http://ipuz.org/v1", "kind": ["http://ipuz.org/crossword"],
  "dimensions": {"width": 2, "height": 2}, "block": "X", "empty": ":",
  "puzzle": [[1, 2], [3, ":"]],
  "solution": [["QU", "I"], ["É", "T"]],
  "clues": {"Across": [[1, "<i>Quiet</i>, &eacute;l&egrave;ve&#x2019;s &quot;word&quot;"], [3, "Lines\nbroken\tup"]],
            "Down": [[1, "Qué"], [2, "It"]]}})";
  EXPECT_EQ(rows(readOk(readIpuzFile, text)),
            (Rows{"QUI|Quiet, élève’s \"word\"", "ÉT|Lines broken up", "QUÉ|Qué", "IT|It"}));
}

TEST(IpuzReader, ReadsTheTextFieldsAndTheOldWrapper) {
  const Puzzle read = readOk(
      readIpuzFile, "ipuz(" +
                        document(R"({"Across": [[3, "Owl"]]})",
                                 R"("title": " Tuesday, November 5, 1996 ", "publisher": "NY Times",
                  "copyright": "© 1996", "author": "Él", "date": "11/05/1996",)") +
                        ")");
  EXPECT_EQ(read.title, "Tuesday, November 5, 1996");
  EXPECT_EQ(read.publisher, "NY Times");
  EXPECT_EQ(read.copyright, "© 1996");
  EXPECT_EQ(read.author, "Él");
  EXPECT_EQ(read.date, "11/05/1996");
}

TEST(IpuzReader, RefusesWhatIsNoCrosswordOrIsDamaged) {
  const std::string good = document(R"({"Across": [[3, "Owl"]]})");
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {"", "not valid JSON"},
      {good.substr(0, good.size() / 2), "not valid JSON"},
      {good.substr(0, good.size() - 1), "not valid JSON"},
      {"[1, 2]", "not an ipuz puzzle"},
      {R"({"kind": ["http://ipuz.org/sudoku#1"]})", "not an ipuz crossword"},
      {R"({"kind": ["http://ipuz.org/crossword#1"]})", "without \"dimensions\""},
      {R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 0, "height": 3}})",
       "bad ipuz dimensions 0 x 3"},
      {R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 1}})",
       "without a \"solution\""},
      {R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 1},
           "solution": [["A"]]})",
       "row 1 is not 2 squares wide"},
      {R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 2, "height": 1},
           "solution": [["A", "B"]], "clues": {"Across": [17]}})",
       "damaged ipuz clue"},
      {std::string(300, '[') + std::string(300, ']'), "nested too deeply"},
  };
  for (const auto& c : cases) {
    const std::string error = readError(readIpuzFile, c.text);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave " << error;
  }
}

TEST(IpuzReader, SaysWhatIsWrongWithTheDimensions) {
  const struct {
    std::string dimensions;
    std::string message;  // "" when the grid is read
  } cases[] = {
      {R"("width": "2", "height": 1)",
       R"(damaged ipuz "dimensions" (its "width" is a string, expected a number))"},
      {R"("width": 2, "height": true)",
       R"(damaged ipuz "dimensions" (its "height" is a boolean, expected a number))"},
      {R"("width": null, "height": 1)",
       R"(damaged ipuz "dimensions" (its "width" is null, expected a number))"},
      {R"("width": [2], "height": 1)",
       R"(damaged ipuz "dimensions" (its "width" is an array, expected a number))"},
      {R"("height": 1)", R"(ipuz "dimensions" without "width")"},
      {R"("width": 18446744073709551615, "height": 1)",
       "bad ipuz dimensions 18446744073709551615 x 1 (expected whole numbers from 1 to 1000)"},
      {R"("width": 2, "height": -3)",
       "bad ipuz dimensions 2 x -3 (expected whole numbers from 1 to 1000)"},
      {R"("width": 1.5, "height": 1)",
       "bad ipuz dimensions 1.5 x 1 (expected whole numbers from 1 to 1000)"},
      {R"("width": 2, "height": 1e300)",
       "bad ipuz dimensions 2 x 1e+300 (expected whole numbers from 1 to 1000)"},
      {R"("width": 2.0, "height": 1)", ""},
  };
  for (const auto& c : cases) {
    const std::string text = R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {)" +
                             c.dimensions + R"(}, "solution": [["O", "X"]],
        "clues": {"Across": [[1, "Bovine"]]}})";
    Puzzle read;
    std::string error;
    EXPECT_EQ(readIpuzFile(text, read, error), c.message.empty()) << c.dimensions;
    EXPECT_EQ(error, c.message) << c.dimensions;
  }
  Puzzle read;
  std::string error;
  EXPECT_FALSE(readIpuzFile(R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": [2, 1]})",
                            read, error));
  EXPECT_EQ(
      error,
      R"(damaged ipuz "dimensions" (an array, expected an object with "width" and "height"))");
}

TEST(IpuzReader, ReadsTheMembersInAnyOrderAndLayout) {
  const Rows owl = {"OWL|Owl", "COB|Cob"};
  const std::string kind = R"("kind": ["http://ipuz.org/crossword#1"])";
  const std::string dims = R"("dimensions": {"width": 3, "height": 3})";
  const std::string puzzle = R"("puzzle": [[1, "#", 2], [3, 0, 0], [0, 0, null]])";
  const std::string solution =
      R"("solution": [["C", "#", "T"], ["O", "W", "L"], ["B", "E", null]])";
  const std::string clues = R"("clues": {"Across": [[3, "Owl"]], "Down": [[1, "Cob"]]})";
  const struct {
    const char* layout;
    std::string text;
  } cases[] = {
      {"the members the other way round",
       "{" + clues + ", " + solution + ", " + puzzle + ", " + dims + ", " + kind + "}"},
      {"no spaces at all",
       R"({"kind":["http://ipuz.org/crossword#1"],"dimensions":{"width":3,"height":3},)"
       R"("puzzle":[[1,"#",2],[3,0,0],[0,0,null]],"solution":[["C","#","T"],["O","W","L"],)"
       R"(["B","E",null]],"clues":{"Across":[[3,"Owl"]],"Down":[[1,"Cob"]]}})"},
      {"tabs and line ends everywhere", "{\r\n\t" + kind + "\r\n,\t" + dims + "\n\t,\n" + puzzle +
                                            " ,\n" + solution + "\t,\r\n" + clues + "\n}\n"},
      // Members this reader does not know, holding what looks like the ones it does.
      {"unknown members with look-alikes inside",
       "{" + kind +
           R"(, "extensions": {"clues": {"Across": [[3, "Wrong"]]}, "solution": [[1]],
              "deep": [{"a": [{"b": {"dimensions": 7}}]}]}, )" +
           dims + ", " + puzzle +
           R"(, "notes": "Clues: \"Across\": [[3, \"Wrong\"]] }", "styles": {"c": {"x": "{"}}, )" +
           solution + ", " + clues + R"(, "empty2": null})"},
      // A member given twice counts as the last one, as in a parsed tree.
      {"members given twice", "{" + kind + ", " + dims + R"(, "clues": {"Across": [[3, "No"]]}, )" +
                                  puzzle + R"(, "block": "X", "block": "#", )" + solution + ", " +
                                  clues + "}"},
      {"keys written with escapes",
       R"({"\u006bind": ["http://ipuz.org/crossword#1"], "dimensions": {"wid\u0074h": 3, )"
       R"("height": 3}, )" +
           puzzle + ", " + solution +
           R"(, "\u0063lues": {"Across": [[3, "Owl"]], "Down": [[1, "Cob"]]}})"},
      // Squares and clues as objects with members of their own; lists of other names.
      {"objects with more members",
       "{" + kind + ", " + dims +
           R"(, "puzzle": [[{"cell": 1, "style": {"shapebg": "circle", "mark": {"TL": "1"}}},
             "#", 2], [{"style": {}, "cell": 3}, 0, 0], [0, 0, null]],
           "solution": [[{"value": "C", "style": {"value": "X"}}, "#", "T"], ["O", "W", "L"],
             ["B", "E", null]],
           "clues": {"Down:Vertical": [{"number": 1, "clue": "Cob", "enumeration": "3",
               "references": [{"number": 3, "direction": "Across"}], "x": {"clue": "No"}}],
             "Across": [{"clue": "Owl", "continued": [], "number": 3}],
             "Diagonal": [{"number": 1, "clue": "Not a direction"}, 17]}})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rows(readOk(readIpuzFile, c.text)), owl) << c.layout;
  }
}

TEST(IpuzReader, SaysNotValidJsonWhereverTheFaultIs) {
  puzzletest::TestPuzzle p;
  p.rows = {"CAT", "O#R", "BEE"};
  p.clues = {"Pet", "Corn part", "Shrub", "Buzzer", "Jab"};
  const std::string text = puzzletest::ipuzText(p);
  // Any shorter part of the document is no valid JSON.
  for (size_t cut = 0; cut < text.rfind('}'); ++cut) {
    EXPECT_NE(readError(readIpuzFile, text.substr(0, cut)).find("not valid JSON"),
              std::string::npos)
        << "cut at " << cut;
  }
  // Broken JSON in a member the reader does not use, or after a member that is wrong, is
  // reported as broken JSON before anything else.
  const std::string good = document(R"({"Across": [[3, "Owl"]]})");
  const std::string broken[] = {
      R"({"notes": [1, 2,], )" + good.substr(1),
      R"({"notes": tru, )" + good.substr(1),
      R"({"kind": [], "clues": {"Across": [[1 "Owl"]]}})",
      good + " {}",
      good.substr(0, good.size() - 1) + ",}",
      R"({"kind": ["http://ipuz.org/crossword#1"] "x": 1})",
      R"({"k\x": 1})",
      R"({"kind": 1, "kind" 2})",
  };
  for (const std::string& text : broken) {
    EXPECT_EQ(readError(readIpuzFile, text), "not valid JSON (damaged or truncated ipuz file)")
        << text;
  }
}

TEST(IpuzReader, ReadsWhatTheWriterWrites) {
  puzzletest::TestPuzzle p;
  p.rows = {"CATS", "O#RE", "BEAN", "SNOW"};
  p.rebus[{1, 2}] = "EL";
  for (const auto& a : puzzletest::answersOf(p)) p.clues.push_back("Clue for " + a);
  // The writer lists across clues first.
  EXPECT_EQ(rows(readOk(readIpuzFile, puzzletest::ipuzText(p))), expectedRows(p));
}

}  // namespace
