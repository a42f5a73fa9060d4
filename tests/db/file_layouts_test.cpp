// One database in every layout the format allows: sections in another order (records before the
// clue section, clue blocks and entry blocks in another file order, the clue count last), gaps
// between them, stop records, the index's entry blocks in another order or listed twice, block
// keys that are no entries. Each loads without a complaint, answers every question as the
// builder's layout does, from memory and from files read or mapped, and lists byte for byte
// what the builder's layout lists.
#include "tests/support/file_layouts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "base/wire.h"
#include "db/clue_database.h"
#include "db/database_files.h"
#include "listing/text_sinks.h"
#include "search/search.h"
#include "tests/db/test_sources.h"
#include "tests/support/testutil.h"

namespace {

// 60 entries of 10 to 79 records, some 2,200 clue texts (three clue blocks), texts shared among
// entries, every publisher (the Thesaurus's records mark their answers), puns, theme entries.
std::vector<DatabaseRecord> variedRecords() {
  std::vector<DatabaseRecord> records;
  size_t n = 0;
  for (int e = 0; e < 60; ++e) {
    std::string word;
    for (unsigned x = 7919u * (e + 3); word.size() < 3 || x > 0; x /= 26) {
      word += static_cast<char>('A' + x % 26);
    }
    word += static_cast<char>('A' + e % 26);
    for (int r = 0; r < 10 + (e * 37) % 70; ++r, ++n) {
      std::string text = n % 5 == 0 ? "Shared clue " + std::to_string(n % 40)
                                    : "Text " + std::to_string(n) + (n % 7 == 0 ? "?" : "");
      const int day = static_cast<int>(n % 6) + 1;
      records.push_back(
          testutil::TestRecord(word, text)
              .uses(static_cast<uint16_t>(1 + n % 5))
              .difficultySum(static_cast<uint16_t>(n % 3 == 0 ? 0 : day * (1 + n % 5)))
              .year(static_cast<int16_t>(n % 4 == 0 ? 0 : 1980 + n % 45))
              .theme(n % 11 == 0)
              .publisher(static_cast<int8_t>(n % 18)));
    }
  }
  return records;
}

// Everything the database answers, as text: the entry words, the keys with their records'
// bytes, the clue texts and answers, the publishers.
std::string answersOf(ClueDatabase& db) {
  std::ostringstream out;
  out << db.entryCount() << " entries:";
  for (uint32_t i = 0; i < db.entryCount(); ++i) out << ' ' << db.entryWord(i);
  out << '\n' << db.keyCount() << " keys\n";
  for (size_t p = 0; p < db.keyCount(); ++p) {
    out << db.key(p) << '\n';
    for (const ClueEntry& c : db.cluesOfEntry(db.key(p)).list()) {
      unsigned char bytes[sizeof(ClueEntry)];
      std::memcpy(bytes, &c, sizeof bytes);
      out << ' ';
      for (unsigned char b : bytes) out << ' ' << static_cast<int>(b);
      out << '\n';
    }
  }
  out << db.clueCount() << " clues\n";
  for (uint32_t c = 0; c < db.clueCount(); ++c) {
    out << db.clueText(c) << ':';
    for (int32_t item : db.clueAnswers(c)) out << ' ' << item;
    out << '\n';
  }
  for (uint32_t p : db.databasePublishers()) out << p << ' ';
  return out.str();
}

// What the queries list in the text format: whole-database word and clue searches, words of
// one length, single words, with the default settings and with others.
std::string listingOf(Session& session) {
  std::ostringstream out;
  PlainTextSink sink(out);
  session.sink = &sink;
  session.saveEnabled = false;
  static const char* const kQueries[] = {"*", "*: shared", "*: text 1?", "????", "A*", "Z*"};
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      session.settings.sortOrder[0] = Alphabetic;
      session.settings.punsOnly = true;
      session.settings.maxCluesPerWord = 3;
    }
    for (const char* q : kQueries) {
      out << "== " << q << '\n';
      runQuery(session, q);
    }
  }
  session.sink = nullptr;
  return out.str();
}

// Where the index says clue block `k` starts.
uint32_t clueBlockAt(const std::string& clueptrs, size_t k) {
  const auto* p = reinterpret_cast<const unsigned char*>(clueptrs.data());
  return wire::le32(p + 8 + 4 + 4 * size_t{wire::le32(p + 8)} + 4 + 4 * k);
}

// "" when the texts are equal, else their first differing lines.
std::string firstDifference(const std::string& got, const std::string& want) {
  if (got == want) return "";
  std::istringstream a(got), b(want);
  std::string x, y;
  for (int line = 1;; ++line) {
    const bool more = static_cast<bool>(std::getline(a, x)),
               wanted = static_cast<bool>(std::getline(b, y));
    if (!more && !wanted) return "";
    if (!more || !wanted || x != y) {
      return "line " + std::to_string(line) + ": " + (more ? x.substr(0, 200) : "(ended)") +
             "\ninstead of: " + (wanted ? y.substr(0, 200) : "(ended)");
    }
  }
}

struct Variant {
  const char* name;
  FileLayout layout;
};

// The entry blocks in key order, then the clue count and the clue blocks in index order.
std::vector<Section> recordsBeforeTheClues(const DatabaseLayout& layout) {
  std::vector<Section> sections;
  for (size_t k = 0; k < layout.entryBlocks.size(); ++k) {
    sections.push_back({Section::EntryBlock, k});
  }
  sections.push_back({Section::ClueCount, 0});
  for (size_t k = 0; k < clueBlockCount(layout); ++k) sections.push_back({Section::ClueBlock, k});
  return sections;
}

// The builder's layout first, then the others.
std::vector<Variant> variants(const DatabaseLayout& layout) {
  const size_t clueBlocks = clueBlockCount(layout);
  const size_t entryBlocks = layout.entryBlocks.size();
  const auto clueBlock = [](size_t k) { return Section{Section::ClueBlock, k}; };
  const auto entryBlock = [](size_t k) { return Section{Section::EntryBlock, k}; };
  const Section count{Section::ClueCount, 0};
  const auto gap = [](size_t n) { return Section{Section::Gap, n}; };
  const std::vector<Section> recordsFirst = recordsBeforeTheClues(layout);
  std::vector<Section> clueBlocksBackwards, entryBlocksBackwards, interleaved, countLast, gaps,
      everything;

  clueBlocksBackwards.push_back(count);
  for (size_t k = clueBlocks; k-- > 0;) clueBlocksBackwards.push_back(clueBlock(k));
  for (size_t k = 0; k < entryBlocks; ++k) clueBlocksBackwards.push_back(entryBlock(k));

  entryBlocksBackwards.push_back(count);
  for (size_t k = 0; k < clueBlocks; ++k) entryBlocksBackwards.push_back(clueBlock(k));
  for (size_t k = entryBlocks; k-- > 0;) entryBlocksBackwards.push_back(entryBlock(k));

  // Entry blocks among the clue blocks, the last key's block first in the file.
  interleaved.push_back(entryBlock(entryBlocks - 1));
  for (size_t k = 0; k + 1 < entryBlocks || k < clueBlocks; ++k) {
    if (k < clueBlocks) interleaved.push_back(clueBlock(clueBlocks - 1 - k));
    if (k == 1) interleaved.push_back(count);
    if (k + 1 < entryBlocks) interleaved.push_back(entryBlock(k));
  }

  for (size_t k = 0; k < clueBlocks; ++k) countLast.push_back(clueBlock(k));
  for (size_t k = 0; k < entryBlocks; ++k) countLast.push_back(entryBlock(k));
  countLast.push_back(count);

  for (const Section& s : builderSections(layout)) {
    gaps.push_back(gap(37 + 16 * gaps.size()));
    gaps.push_back(s);
  }

  // The odd entry blocks backwards, then the even ones; the clue blocks backwards in between,
  // gaps of many lengths.
  std::vector<size_t> mixed;
  for (size_t k = entryBlocks; k-- > 0;) {
    if (k % 2 == 1) mixed.push_back(k);
  }
  for (size_t k = 0; k < entryBlocks; k += 2) mixed.push_back(k);
  for (size_t k = 0; k < entryBlocks; ++k) {
    everything.push_back(entryBlock(mixed[k]));
    if (k % 3 == 0) everything.push_back(gap(k));
    if (k % 4 == 1 && k / 4 < clueBlocks) everything.push_back(clueBlock(clueBlocks - 1 - k / 4));
    if (k == 2) everything.push_back(count);
  }
  for (size_t k = (entryBlocks + 2) / 4; k < clueBlocks; ++k) {
    everything.push_back(clueBlock(clueBlocks - 1 - k));
  }

  std::vector<Variant> v;
  const auto add = [&](const char* name, std::vector<Section> sections) -> FileLayout& {
    v.push_back({name, FileLayout()});
    v.back().layout.sections = std::move(sections);
    return v.back().layout;
  };
  add("as the builder lays it out", builderSections(layout));
  add("records before the clue section", recordsFirst);
  add("records before the clue section, stopped by an entry index just past the list", recordsFirst)
      .stopEntry = static_cast<uint32_t>(layout.entries.size());
  add("clue blocks backwards", clueBlocksBackwards);
  add("entry blocks backwards", entryBlocksBackwards);
  add("entry blocks backwards, each with a stop record", entryBlocksBackwards).stopEveryBlock =
      true;
  add("entry blocks and clue blocks interleaved", interleaved);
  add("the clue count last", countLast);
  add("gaps before every section", gaps);
  add("entry blocks listed backwards", builderSections(layout)).descriptors =
      FileLayout::Descriptors::Reversed;
  add("every block key listed twice", builderSections(layout)).descriptors =
      FileLayout::Descriptors::KeysTwice;
  add("block keys between the entries", recordsFirst).keysBetweenEntries = true;
  FileLayout& all = add("all of it at once", everything);
  all.descriptors = FileLayout::Descriptors::Reversed;
  all.keysBetweenEntries = true;
  return v;
}

class FileLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    LayoutOptions options;
    options.recordsPerBlock = 200;
    layout = layoutDatabase(variedRecords(), options);
    ASSERT_EQ(clueBlockCount(layout), 3u);
    ASSERT_GE(layout.entryBlocks.size(), 10u);
    plain = encodeDatabase(layout);
  }

  DatabaseLayout layout;
  EncodedDatabase plain;
};

TEST_F(FileLayouts, TheBuildersSectionsGiveTheBuildersBytes) {
  FileLayout file;
  file.sections = builderSections(layout);
  const EncodedDatabase same = encodeInLayout(layout, file);
  EXPECT_EQ(same.clueptrs, plain.clueptrs);
  EXPECT_EQ(same.cluedata, plain.cluedata);
}

TEST_F(FileLayouts, EveryLayoutAnswersAsTheBuildersDoes) {
  ClueDatabase reference;
  testutil::loadFromMemory(reference, plain);
  const std::string expected = answersOf(reference);
  ASSERT_GT(expected.size(), 100000u);
  const std::vector<Variant> all = variants(layout);
  for (const Variant& v : all) {
    SCOPED_TRACE(v.name);
    const EncodedDatabase files = encodeInLayout(layout, v.layout);
    if (&v != &all.front()) {
      EXPECT_NE(files.clueptrs + files.cluedata, plain.clueptrs + plain.cluedata);
    }
    for (int way = 0; way < 3; ++way) {
      const bool lent = way != 1, keyIndex = way == 2;
      SCOPED_TRACE(keyIndex ? "words lent, through the key index"
                   : lent   ? "words lent"
                            : "words read");
      ClueDatabase db;
      dbtest::load(db, files, lent, keyIndex);
      EXPECT_EQ(db.usesKeyIndex(), keyIndex);
      EXPECT_EQ(firstDifference(answersOf(db), expected), "");
      EXPECT_TRUE(db.readFault().ok()) << readFaultLine(db.readFault(), "test", "cluedata");
    }
  }
}

// With the clue blocks last, a cut file ends inside the last clue: the load cannot tell, the
// read of that block does.
TEST_F(FileLayouts, AClueBlockCutByTheEndOfTheFileIsReportedWhenRead) {
  ClueDatabase reference;
  testutil::loadFromMemory(reference, plain);
  FileLayout file;
  file.sections = recordsBeforeTheClues(layout);
  EncodedDatabase cut = encodeInLayout(layout, file);
  cut.cluedata.resize(cut.cluedata.size() - 3);
  ClueDatabase db;
  auto index = memorySource(cut.clueptrs);
  EXPECT_TRUE(db.load(*index, memorySource(cut.cluedata), {}).ok());
  // The first two blocks read as before.
  for (uint32_t c = 0; c < 2 * kClueBlockSize; ++c) {
    ASSERT_EQ(db.clueText(c), reference.clueText(c)) << c;
  }
  EXPECT_TRUE(db.readFault().ok());
  // The last, all but the last clue's last answer.
  const uint32_t last = db.clueCount() - 1;
  for (uint32_t c = 2 * kClueBlockSize; c <= last; ++c) {
    ASSERT_EQ(db.clueText(c), reference.clueText(c)) << c;
  }
  EXPECT_LT(db.clueAnswers(last).size(), reference.clueAnswers(last).size());
  const LoadStatus& fault = db.readFault();
  EXPECT_EQ(fault.cause, LoadCause::Truncated);
  EXPECT_EQ(readFaultLine(fault, "wordlode-query", "db/cluedata"),
            "wordlode-query: db/cluedata: truncated at byte " +
                std::to_string(cut.cluedata.size()) + " (clue block 3 at byte " +
                std::to_string(clueBlockAt(cut.clueptrs, 2)) + " ends before its " +
                std::to_string(reference.clueCount() - 2000) + " clues)\n");
}

// An entry list walked in pieces on several threads, with noise between it and the next
// section: the words end where their count says, not where the next section starts.
TEST(FileLayoutsOfALargeList, WordsFollowedByAGapReadAsTheBuildersLayoutGivesThem) {
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 200000; ++e) {
    records.push_back(testutil::TestRecord("W" + std::to_string(1000000 + e), "Clue"));
  }
  const DatabaseLayout layout = layoutDatabase(records);
  FileLayout file;
  file.sections = builderSections(layout);
  file.sections.insert(file.sections.begin(), Section{Section::Gap, size_t{3} << 20});
  testutil::TempDir dir;
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), encodeInLayout(layout, file)));
  for (EntryListMemory memory : {EntryListMemory::Copied, EntryListMemory::Mapped}) {
    SCOPED_TRACE(memory == EntryListMemory::Mapped ? "mapped" : "copied");
    ClueDatabase db;
    LoadStatus status;
    testutil::inDirectory(dir.path(), [&] { status = loadDatabase(db, dir.path(), memory); });
    ASSERT_TRUE(status.ok()) << loadFailureLine(status, "test");
    ASSERT_EQ(db.keyCount(), layout.entries.size());
    for (size_t p = 0; p < db.keyCount(); ++p) ASSERT_EQ(db.key(p), layout.entries[p]) << p;
    EXPECT_EQ(db.cluesOfEntry(layout.entries.back()).list().size(), 1u);
  }
}

TEST_F(FileLayouts, EveryLayoutListsAsTheBuildersDoes) {
  testutil::TempDir dir;
  ASSERT_TRUE(writeDatabaseFiles(dir.path(), plain));
  std::string expected;
  {
    Session session;
    testutil::inDirectory(dir.path(),
                          [&] { ASSERT_TRUE(loadDatabase(session.db, dir.path()).ok()); });
    ASSERT_TRUE(session.db.usesClueOffsets());
    expected = listingOf(session);
  }
  ASSERT_NE(expected.find("Shared clue 35"), std::string::npos);
  ASSERT_GT(expected.size(), 100000u);
  const std::vector<Variant> all = variants(layout);
  for (const Variant& v : all) {
    SCOPED_TRACE(v.name);
    // The builder's clue offset index stays beside the files, as one left from before would:
    // it describes no other layout, and is not used for one.
    ASSERT_TRUE(writeDatabaseFiles(dir.path(), encodeInLayout(layout, v.layout)));
    for (EntryListMemory memory : {EntryListMemory::Copied, EntryListMemory::Mapped}) {
      SCOPED_TRACE(memory == EntryListMemory::Mapped ? "mapped" : "copied");
      Session session;
      LoadStatus status;
      testutil::inDirectory(dir.path(),
                            [&] { status = loadDatabase(session.db, dir.path(), memory); });
      ASSERT_TRUE(status.ok()) << loadFailureLine(status, "test");
      EXPECT_EQ(session.db.usesClueOffsets(), &v == &all.front());
      // A mapped list is taken from the key index, in every layout.
      EXPECT_EQ(session.db.usesKeyIndex(), memory == EntryListMemory::Mapped);
      EXPECT_EQ(firstDifference(listingOf(session), expected), "");
      EXPECT_TRUE(session.db.readFault().ok())
          << readFaultLine(session.db.readFault(), "test", "cluedata");
    }
  }
}

}  // namespace
