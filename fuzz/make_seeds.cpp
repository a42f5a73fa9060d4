// Writes the seed corpora of the fuzz targets: small real databases and a few odd ones for the
// loader, settings files for the settings target, hit-count files and patterns. Run from the
// source root: fuzz_seeds [CORPUS_DIR] (default fuzz/corpus). Existing seeds are overwritten;
// regression inputs (regress-*) are left alone.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/wire.h"
#include "db/clue_offsets.h"
#include "db/commit_journal.h"
#include "db/database_writer.h"
#include "fuzz/fuzz_support.h"
#include "settings/settings_file.h"
#include "tests/import/puzzle_writers.h"
#include "tests/support/file_layouts.h"

using namespace std::string_literals;

namespace {

std::string corpus = "fuzz/corpus";

void seed(const std::string& target, const std::string& name, const std::string& bytes) {
  const std::string dir = corpus + "/" + target;
  std::filesystem::create_directories(dir);
  fuzzing::writeWhole(dir + "/seed-" + name, bytes);
}

StoredRecord stored(uint32_t entry, uint32_t clue, int8_t publisher, int16_t year) {
  StoredRecord r;
  r.entryIndex = entry;
  r.clueIndex = clue;
  r.publisherIndex = publisher;
  r.year = year;
  r.useCount = static_cast<uint16_t>(1 + entry);
  r.difficultySum = static_cast<uint16_t>(3 + clue);
  r.themeMark = static_cast<uint8_t>(clue % 2);
  return r;
}

// Two clue blocks: 1003 short clue texts, a few entries using some of them.
DatabaseLayout twoClueBlocks() {
  DatabaseLayout layout;
  layout.entries = {"ACE", "BEE", "CEE", "DEE", "EEE"};
  for (int c = 0; c < 1003; ++c) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", c);
    layout.clueTexts.push_back(c % 97 == 0 ? std::string(text) + "?" : text);
    layout.clueAnswers.push_back({(c % 5) << 1 | (c % 7 == 0)});
  }
  const uint32_t clues[] = {0, 5, 999, 1000, 1002, 10, 15, 995};
  for (uint32_t e = 0; e < 5; ++e) {
    for (uint32_t k = 0; k < 3; ++k) {
      layout.records.push_back(stored(e, clues[(e + k) % 8], static_cast<int8_t>(e * 3 + k), 2000));
    }
  }
  layout.entryBlocks = {{"ACE", 0}, {"CEE", 6}};
  layout.publishers = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  return layout;
}

// What a valid database never holds: entries out of order and repeated, block keys that are no
// entries and one given twice, a record of an empty word ending the last block, indices past
// the tables, publishers outside the table.
DatabaseLayout oddLayout() {
  DatabaseLayout layout;
  layout.entries = {"B", "A", "B", "", "C", "ZZ"};
  layout.clueTexts = {"a clue", "why?", "", "last"};
  layout.clueAnswers = {{0, 2, 4}, {1}, {}, {9999 << 1}};
  layout.records = {stored(1, 0, 3, 1990),  stored(0, 1, 17, 0),   stored(2, 2, 16, 2030),
                    stored(4, 7, 40, 2001), stored(9, 3, 5, 2001), stored(5, 3, 5, 2011),
                    stored(3, 0, 0, 2000),  stored(5, 1, 2, 2005)};
  layout.entryBlocks = {{"AA", 0}, {"C", 3}, {"AA", 1}, {"Y", 5}};
  layout.publishers = {3, 3, 17, 99};
  return layout;
}

uint32_t le32At(const std::string& bytes, size_t at) {
  return wire::le32(reinterpret_cast<const unsigned char*>(bytes.data() + at));
}
void putLe32At(std::string& bytes, size_t at, uint32_t v) {
  std::string le;
  wire::putLe32(le, v);
  bytes.replace(at, 4, le);
}

// Two clue blocks of 1003 short texts, few of them used: with its clue offset index, a database
// well within the longest input.
DatabaseLayout compactClueBlocks() {
  DatabaseLayout layout = twoClueBlocks();
  for (std::vector<int32_t>& answers : layout.clueAnswers) answers.clear();
  for (const StoredRecord& r : layout.records) {
    layout.clueAnswers[r.clueIndex] = {static_cast<int32_t>(r.entryIndex << 1)};
  }
  return layout;
}

// The files of `layout` as a faulty build leaves them: the clue section ends `short_` bytes
// before the second clue block, the records follow at once and the index lists the entry blocks
// where they now lie, but the clue blocks where they were, the second among the records; the
// clue offset index is the sound one, its end moved to the cut.
EncodedDatabase clueSectionCut(const DatabaseLayout& layout, uint32_t short_) {
  EncodedDatabase d = encodeDatabase(layout);
  std::string& index = d.clueptrs;
  size_t at = 8;
  at += 4 + 4 * size_t{le32At(index, at)};
  const uint32_t clueBlocks = le32At(index, at);
  const uint32_t secondClueBlock = le32At(index, at + 8);
  at += 4 + 4 * size_t{clueBlocks};
  const uint32_t entryBlocks = le32At(index, at);
  at += 4;
  const uint32_t records = le32At(index, at + 1 + static_cast<unsigned char>(index[at]));
  const uint32_t end = secondClueBlock - short_;
  for (uint32_t k = 0; k < entryBlocks; ++k) {
    at += 1 + static_cast<unsigned char>(index[at]);
    putLe32At(index, at, le32At(index, at) - (records - end));
    at += 4;
  }
  d.cluedata = d.cluedata.substr(0, end) + d.cluedata.substr(records);
  putLe32At(d.clueoffsets, d.clueoffsets.size() - kClueOffsetItemSize, end);
  return d;
}

void loaderSeeds() {
  seed("loader", "sample", fuzzing::loaderInput(fuzzing::sampleDatabase()));
  seed("loader", "one-block",
       fuzzing::loaderInput(encodeDatabase(layoutDatabase(fuzzing::sampleRecords()))));
  seed("loader", "two-clue-blocks", fuzzing::loaderInput(encodeDatabase(twoClueBlocks())));
  seed("loader", "odd", fuzzing::loaderInput(encodeDatabase(oddLayout())));
  // The same two clue blocks in a layout of another writer: the records first, each block
  // ended by a stop record, then the clue blocks backwards after a gap, the count last.
  FileLayout other;
  other.sections = {{Section::EntryBlock, 1}, {Section::EntryBlock, 0}, {Section::Gap, 21},
                    {Section::ClueBlock, 1},  {Section::ClueBlock, 0},  {Section::ClueCount, 0}};
  other.stopEveryBlock = true;
  other.descriptors = FileLayout::Descriptors::Reversed;
  seed("loader", "other-layout", fuzzing::loaderInput(encodeInLayout(twoClueBlocks(), other)));
  EncodedDatabase indexOnly = fuzzing::sampleDatabase();
  indexOnly.cluedata.clear();
  seed("loader", "index-only", fuzzing::loaderInput(indexOnly));

  // With a clue offset index: sound, beside a cluedata cut inside its records, and beside the
  // clue section cut short with the records moved up behind the cut.
  const EncodedDatabase compact = encodeDatabase(compactClueBlocks());
  seed("loader", "clue-offsets", fuzzing::loaderInputWithClueOffsets(compact));
  EncodedDatabase truncated = compact;
  truncated.cluedata.resize(truncated.cluedata.size() - 21);
  seed("loader", "truncated-with-clue-offsets", fuzzing::loaderInputWithClueOffsets(truncated));
  seed("loader", "clue-section-cut",
       fuzzing::loaderInputWithClueOffsets(clueSectionCut(compactClueBlocks(), 60)));
}

std::string settingsFile(const UserSettings& s, int64_t notice) {
  const std::string path = fuzzing::scratchFile("seed.ini");
  if (!saveSettings(s, notice, path)) std::abort();
  return fuzzing::readWhole(path);
}

void settingsSeeds() {
  seed("settings", "defaults", settingsFile(defaultSettings(), 0));

  UserSettings varied;
  const int32_t order[6] = {Recency, PublisherName, Alphabetic, Frequency, Trickiness, Difficulty};
  std::copy(order, order + 6, varied.sortOrder);
  varied.maxCluesPerWord = 25;
  varied.rareFirst = false;
  varied.showThemeConflicts = true;
  varied.hideThemeEntries = true;
  varied.targetDay = 6;
  varied.minYear = 2010;
  varied.currentPublisher = 3;
  varied.fontSize = 20;
  for (int p = 0; p < kSettingsPublishers; ++p) {
    varied.publisherSelected[p] = p % 3 != 0;
    varied.publisherColor[p] = p % 3;
  }
  const std::string variedFile = settingsFile(varied, 1700000000);
  seed("settings", "varied", variedFile);
  seed("settings", "cut-in-record", variedFile.substr(0, 100));
  seed("settings", "header-only", variedFile.substr(0, 12));
  std::string badLength = variedFile;
  badLength[8] = static_cast<char>(167);
  seed("settings", "bad-length", badLength);

  // Values no menu command would store.
  UserSettings damaged;
  const int32_t broken[6] = {9, -1, Difficulty, Difficulty, 1 << 30, Recency};
  std::copy(broken, broken + 6, damaged.sortOrder);
  damaged.maxCluesPerWord = 0;
  damaged.targetDay = -7;
  damaged.minYear = 1 << 30;
  damaged.fontSize = -2;
  damaged.currentPublisher = 40;
  damaged.punsOnly = true;
  damaged.showClue = false;
  damaged.showYear = false;
  damaged.reserved[0] = 0xFF;
  for (int p = 0; p < kSettingsPublishers; ++p) damaged.publisherColor[p] = p * 1000 - 7;
  seed("settings", "damaged", settingsFile(damaged, -1));

  UserSettings bare;
  bare.showDifficulty = bare.showUsage = bare.showClue = bare.showYear = false;
  bare.showPublisher = bare.showTrickiness = bare.showTotalUsage = false;
  bare.singlePublisher = true;
  bare.showThemeConflicts = true;
  seed("settings", "no-columns", settingsFile(bare, 0));
}

void themeGroupSeeds() {
  const ThemeGroups groups = fuzzing::sampleThemeGroups();
  std::string text;
  for (uint32_t g = 0; g < groups.wordsOfGroup.size(); ++g) {
    for (const std::string& word : groups.wordsOfGroup[g])
      text += std::to_string(g) + " " + word + "\n";
  }
  seed("theme_groups", "sample", text);
  seed("theme_groups", "repeats", "3 ABC\n3 DEF 1 ABC\t\t3 ABC\r\n");
  seed("theme_groups", "stops-at-damage", "2 LION 2 AREA\n12ZEBRA x ARIA 4 ERA\n");
}

std::string withPrefix(const std::string& head, const std::string& rest) {
  return std::string(1, static_cast<char>(head.size())) + head + rest;
}

void hitCountSeeds() {
  const std::string file =
      "netdata hit counts\n"
      "1 1 2.5e3 lion\n"
      "0 1 120000 maned\n"
      "1 0 0 oat\n"
      "0 0 -5 oft\n"
      "1 1 1234567 sea lion\n"
      "0 1 +77.25 zebra crossing\n";
  seed("hit_counts", "found", withPrefix("sea lion", file));
  seed("hit_counts", "absent", withPrefix("seal", file));
  seed("hit_counts", "first-line", withPrefix("netdata hit counts", file));
  seed("hit_counts", "no-final-line-feed",
       withPrefix("zebra crossing", file.substr(0, file.size() - 1)));
  seed("hit_counts", "damaged", withPrefix("oat", "x\n1 one 5 oat\r\n\xff\n1 1 nan lion\n\0\0 1"s));
}

void matchSeeds() {
  const std::pair<const char*, const char*> cases[] = {
      {"O?T", "OAT"},
      {"O@T", "oyt"},
      {"O#T", "OFT"},
      {"H[AE]LLO", "hello"},
      {"H[-AE]LLO", "HULLO"},
      {"H[-]LLO", "H LLO"},
      {"H[]LLO", "HALLO"},
      {"H[AELLO", "HALLO"},
      {"O*T", "ORDERINTHECOURT"},
      {"*?", ""},
      {"**", ""},
      {"*lion*", "Big cat with a mane?"},
      {"A*B*C*D", "AXBXCXBXCD"},
      {"maned : lion & -horse", "x"},
      {"[*?]*[-]", "?ab"},
  };
  int n = 0;
  for (const auto& [pattern, text] : cases) {
    seed("match", std::to_string(n++), withPrefix(pattern, text));
  }
  seed("match", "quip", withPrefix("", "a stitch in time saves nine"));

  const char* const queries[] = {
      "maned : lion & horse",
      "ARIA",
      "l*: -pride",
      "?R*A:  - & &-?",
      "*",
      "A STITCH IN TIME SAVES NINE, OR SO THEY SAY",
      "  ?! ,  . -- ;;  ",
      "H[-ae]llo",
      "z*:striped&-crossing",
      "sea lion",
  };
  for (int n = 0; n < 10; ++n) seed("query", std::to_string(n), queries[n]);
}

void builderSeeds() {
  const auto both = [](const std::string& name, const std::string& text) {
    seed("builder", name, text);
    seed("use_line", name, text);
  };
  both("header-and-uses",
       "answer\tclue\tpublisher\tdate\tdifficulty\ttheme\tpuzzle\n"
       "lion\tManed cat\tNYT\t2019-03-14\t4\t0\t\n"
       "LION\tManed cat\tNYT\t2021-06-05\t6\n"
       "Sea lion\tFlippered barker\tLAT\t2016\n"
       "oat\tGrain\tunk\t\n"
       "ZEBRA\tStriped horse\tWSJ\t2002-01-01\t\t1\tp1\n"
       "AREA\tLength times width\tWSJ\t2002-01-01\t\t1\tp1\n"
       "ERA\tAge\tZZZ\t1899-12-31\n");
  both("bad-lines",
       "lion\tManed cat\n"
       "\tNo answer\tNYT\t2019\n"
       "LION\t\tNYT\t2019\n"
       "LION\tBad date\tNYT\t2019-02-30\n"
       "LION\tBad publisher\tXYZ\t2019\n"
       "LION\tBad difficulty\tNYT\t2019\t7\n"
       "LION\tToo many\tNYT\t2019\t1\t0\tp\textra\n"
       "LION\tGood one\tNYT\t2019\n");
  both("crlf-and-latin1",
       "caf\xe9\tCoffee house\tNYT\t2010\r\n"
       "\r\n"
       "Stra\xc3\x9f"
       "e\tRoad, in Berlin\tLAT\t2011-11-11\r\n"
       "\xc6on\tLong time\tunk\t\r\n");
  both("named-columns",
       "\xEF\xBB\xBF"
       "Clue\tAnswer\tPublication\tauthor\tYear\txdid\ttheme\n"
       "Epoch\tera\tThe New York Times\tAnne\t2021\tnyt-1\t1\n"
       "See 17-Across\tone\tNew York Times\t\t2021\tnyt-1\t0\n"
       "See 5- and 9-Down.\ttwo\tnyt\t\t2021\t\t\n"
       "Cookie\tOREO\tWall St. Journal\t\t2020\tnyt-1\t1\n"
       "Spread\tOLEO\tThe Guardian\t\t2020\t\t\n");
  both("data-first-and-control-bytes",
       "answering\tmachine\tNYT\t2021\n"
       "ERA\tEp" +
           std::string(1, '\0') +
           "och\tNYT\t2021\n"
           "ERA\tEp\roch\tNYT\t2021\n"
           "E\x1bRA\tEpoch\tNYT\t2021\n"
           "ERA\tEpoch\tlat\t2021-03-01\n");
}

}  // namespace

// Small puzzle files of each kind (Across Lite text too): plain, with rebus squares, locked,
// Windows-1252 and UTF-8 texts, markup in clues, a diagramless grid, and a damaged one.
void puzzleSeeds() {
  puzzletest::TestPuzzle p;
  p.rows = {"CATS", "O#RE", "BEAN", "SNOW"};
  p.clues = {"<i>Pets</i>", "Corn parts", "Rip",     "Sense",
             "Re: &amp;",   "Legume",     "Grammar", "Flakes"};
  p.title = "NY Times, Thu, Sep 11, 2008";
  p.author = "A. Setter";
  p.copyright = "\xA9 2008";
  puzzletest::TestPuzzle rebus = p;
  rebus.rebus[{3, 0}] = "STAR";
  rebus.rebus[{2, 2}] = "ACE";
  puzzletest::TestPuzzle utf8 = p;
  utf8.copyright = "© 2008 Ünïcode";
  utf8.clues[0] = "Café “pets”";

  seed("puz_reader", "plain", puzzletest::puzBytes(p));
  seed("puz_reader", "rebus", puzzletest::puzBytes(rebus));
  puzzletest::PuzOptions locked;
  locked.scrambleKey = 4237;
  seed("puz_reader", "locked", puzzletest::puzBytes(p, locked));
  puzzletest::PuzOptions diagramless;
  diagramless.diagramless = true;
  diagramless.version = "1.2";
  seed("puz_reader", "diagramless", puzzletest::puzBytes(p, diagramless));
  puzzletest::PuzOptions two;
  two.version = "2.0";
  seed("puz_reader", "utf8", puzzletest::puzBytes(utf8, two));
  const std::string full = puzzletest::puzBytes(rebus);
  seed("puz_reader", "truncated", full.substr(0, full.size() - 12));

  seed("ipuz_reader", "plain", puzzletest::ipuzText(utf8, "09/11/2008"));
  seed("ipuz_reader", "rebus", puzzletest::ipuzText(rebus));
  seed("ipuz_reader", "forms",
       R"({"kind": ["http://ipuz.org/crossword#1"], "dimensions": {"width": 3, "height": 3},
  "puzzle": [[1, "#", 2], [3, 0, 0], [0, 0, null]], "block": "#", "empty": 0,
  "solution": [["C", "#", "T"], ["O", {"value": "W"}, "L"], ["B", "E", null]],
  "clues": {"Across": ["Hooter"], "Down": [[1, "Cob"], {"number": "2", "clue": "<b>T</b>",
  "cells": [[3, 1], [3, 2]]}]}})");

  const std::string jpz = puzzletest::jpzText(rebus);
  seed("jpz_reader", "plain", puzzletest::jpzText(utf8));
  seed("jpz_reader", "zipped", puzzletest::zipped("p.xml", jpz));
  seed("jpz_reader", "truncated", jpz.substr(0, jpz.size() / 2));

  seed("xd_reader", "plain", puzzletest::xdText(utf8, "2008-09-11"));
  seed("xd_reader", "rebus", puzzletest::xdText(rebus));
  seed("xd_reader", "markup",
       "Title: T\nRebus: 1=ONE\n\n\nA1B\nC#D\n\n\nA1. {/It/}, {*b*} ~ A1B\nD1. x ~ AC\n"
       "D2. \x93y\x94 ~ BD\n");

  seed("across_text_reader", "plain", puzzletest::acrossText(p));
  puzzletest::AcrossTextOptions v2;
  v2.version = 2;
  v2.circled = {{0, 0}};
  v2.notepad = "Notes <i>here</i>";
  seed("across_text_reader", "rebus", puzzletest::acrossText(rebus, v2));
  puzzletest::AcrossTextOptions loose;
  loose.indent = "  ";
  loose.lineEnd = "\r\n";
  loose.blankLines = true;
  loose.lowerCaseTags = true;
  loose.withSize = false;
  seed("across_text_reader", "utf8-loose", puzzletest::acrossText(utf8, loose));
  const std::string plain = puzzletest::acrossText(p);
  seed("across_text_reader", "truncated", plain.substr(0, plain.size() * 2 / 3));
}

// Journals as the builder writes them, forward and back, and one cut short.
void commitJournalSeeds() {
  commit_journal::Journal journal;
  journal.id = "0123456789abcdef01234567-4242";
  journal.staging = std::string(commit_journal::kStagingPrefix) + "Ab12Cd";
  journal.files = {{"cluedata", true}, {"clueptrs", true}, {"longs", true}, {"netdata", false}};
  const std::string forward = commit_journal::formatJournal(journal);
  journal.forward = false;
  seed("commit_journal", "forward", forward);
  seed("commit_journal", "back", commit_journal::formatJournal(journal));
  seed("commit_journal", "cut", forward.substr(0, forward.size() - 3));
}

int main(int argc, char** argv) {
  if (argc > 1) corpus = argv[1];
  loaderSeeds();
  settingsSeeds();
  themeGroupSeeds();
  hitCountSeeds();
  matchSeeds();
  builderSeeds();
  puzzleSeeds();
  commitJournalSeeds();
  return 0;
}
