// The key index: a database loaded through it walks no entry word at start-up, reads its words
// in small pieces as look-ups need them, and answers every question as the walked list does; an
// index that is missing, stale or damaged is dropped and the list walked.
#include "db/key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/wire.h"
#include "db/clue_database.h"
#include "db/clue_offsets.h"
#include "db/database_check.h"
#include "db/database_writer.h"
#include "tests/db/test_sources.h"
#include "tests/support/testutil.h"

namespace {

// Entries over a small alphabet (so that many are prefixes of others), `longWords` of them past
// 47 letters (whose length bytes are no longer below "0"), with 1 to 3 records each (or
// `recordsEach`), and clues shared among them.
EncodedDatabase randomDatabase(uint32_t seed, size_t entries, size_t longWords,
                               unsigned recordsEach = 0) {
  std::mt19937 random(seed);
  std::vector<DatabaseRecord> records;
  for (size_t e = 0; e < entries; ++e) {
    std::string word;
    for (size_t n = 1 + random() % 7; n > 0; --n) word += "AEMNZ09"[random() % 7];
    if (e < longWords) word = std::string(48 + random() % 200, 'Q') + word;
    const unsigned count = recordsEach > 0 ? recordsEach : 1 + random() % 3;
    for (unsigned r = 0; r < count; ++r) {
      records.push_back(testutil::TestRecord(word, "Clue " + std::to_string(random() % 900))
                            .uses(static_cast<uint16_t>(1 + random() % 4))
                            .year(static_cast<int16_t>(1990 + random() % 30)));
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = 50;
  return encodeDatabase(layoutDatabase(records, options));
}

// Loads `files` with the given key index bytes (none for a null pointer).
void loadWithIndex(ClueDatabase& db, const EncodedDatabase& files, const std::string* index) {
  auto clueptrs = memorySource(files.clueptrs);
  db.load(*clueptrs, memorySource(files.cluedata), {}, index ? memorySource(*index) : nullptr);
}

// The words a look-up may be asked for: every key, each cut short and run on, and words
// before, between and after them all.
std::vector<std::string> probes(ClueDatabase& db) {
  std::vector<std::string> words = {"", "0", "A", "ZZZZZZZZZZ", "\xFF", std::string(300, 'Q')};
  for (size_t p = 0; p < db.keyCount(); p += 3) {
    const std::string key(db.key(p));
    words.push_back(key);
    words.push_back(key.substr(0, key.size() / 2));
    words.push_back(key + "A");
    words.push_back(key + '\0');
  }
  return words;
}

// What visitEntryWords gives for `entries`, each word after its place in the list asked for.
std::string visitedWords(const ClueDatabase& db, const std::vector<uint32_t>& entries) {
  std::ostringstream out;
  db.visitEntryWords(
      entries.data(), entries.size(),
      [](void* context, size_t k, std::string_view word) {
        *static_cast<std::ostringstream*>(context) << k << '=' << word << ' ';
      },
      &out);
  out << '\n';
  return out.str();
}

// Every entry index once, ascending, and two past the list.
std::vector<uint32_t> everyEntry(const ClueDatabase& db) {
  std::vector<uint32_t> entries;
  for (uint32_t i = 0; i < db.entryCount() + 2; ++i) entries.push_back(i);
  return entries;
}

// Everything the database answers about its entries, as text.
std::string entryAnswers(ClueDatabase& db, const std::vector<std::string>& words) {
  std::ostringstream out;
  out << db.entryCount() << " entries, " << db.keyCount() << " keys\n";
  for (uint32_t i = 0; i < db.entryCount() + 2; ++i) {
    out << db.entryWord(i) << ' ' << db.entryLength(i) << '\n';
  }
  for (const std::string& w : words) {
    out << w << ": " << db.lowerBound(w) << ' ' << db.upperBound(w) << '\n';
  }
  for (KeyCursor c = db.keysFrom(0); c.position() < db.keyCount(); c.next()) {
    out << c.key() << ':';
    for (const ClueEntry& clue : db.cluesOfEntry(c.key()).list()) out << ' ' << clue.clueIndex();
    out << '\n';
  }
  for (size_t length : {1u, 3u, 5u, 60u}) {
    std::vector<uint32_t> found;
    const bool picked = db.forEachKeyOfLength(
        0, db.keyCount(), length,
        [](void* context, uint32_t position, std::string_view) {
          static_cast<std::vector<uint32_t>*>(context)->push_back(position);
        },
        &found);
    out << "length " << length << (picked ? " picked" : " walked") << ':';
    for (uint32_t p : found) out << ' ' << p;
    out << '\n';
  }
  std::vector<uint32_t> asked;
  for (uint32_t i = 0; i < db.entryCount() + 3; i += 7) asked.push_back(i);
  std::vector<uint8_t> lengths(asked.size());
  db.entryLengths(asked.data(), asked.size(), lengths.data());
  for (uint8_t n : lengths) out << int{n} << ' ';
  out << '\n' << visitedWords(db, everyEntry(db)) << visitedWords(db, asked);
  return out.str();
}

TEST(KeyIndex, ALoadThroughTheIndexWalksNoWordAndAnswersAsTheWalkedList) {
  const struct {
    const char* name;
    size_t entries;
    size_t longWords;
    unsigned recordsEach;
  } cases[] = {
      {"short words only (their bytes tell them apart)", 4000, 0, 0},
      {"some words past 47 letters", 3000, 40, 0},
      {"a list shorter than one group of 8", 5, 0, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const EncodedDatabase files =
        randomDatabase(static_cast<uint32_t>(c.entries), c.entries, c.longWords, c.recordsEach);
    ASSERT_FALSE(files.keyindex.empty());
    ClueDatabase plain, indexed;
    loadWithIndex(plain, files, nullptr);
    loadWithIndex(indexed, files, &files.keyindex);
    EXPECT_FALSE(plain.usesKeyIndex());
    EXPECT_EQ(plain.entryWordsWalked(), plain.entryCount());
    ASSERT_TRUE(indexed.usesKeyIndex());
    EXPECT_EQ(indexed.entryWordsWalked(), 0u);
    EXPECT_EQ(indexed.entryPiecesRead(), 0u);
    const std::vector<std::string> words = probes(plain);
    EXPECT_EQ(entryAnswers(indexed, words), entryAnswers(plain, words));
    // The look-ups read the words in pieces: the path taken from the index ran.
    EXPECT_GT(indexed.entryPiecesRead(), 0u);
    EXPECT_EQ(plain.entryPiecesRead(), 0u);
  }
}

TEST(KeyIndex, LookUpsReadInPlaceOnceAWalkCoversMuchOfTheList) {
  const EncodedDatabase files = randomDatabase(3, 4000, 0);
  ClueDatabase plain, indexed;
  loadWithIndex(plain, files, nullptr);
  loadWithIndex(indexed, files, &files.keyindex);
  ASSERT_TRUE(indexed.usesKeyIndex());
  const std::vector<std::string> words = probes(plain);
  // A short walk leaves the look-ups reading pieces.
  const auto walk = [&indexed](size_t first, size_t end) {
    ReadAhead keys;
    keys.walkFirst = first;
    keys.walkEnd = end;
    indexed.prefetch(keys);
  };
  walk(10, 20);
  indexed.lowerBound("MAN");
  const uint64_t afterShortWalk = indexed.entryPiecesRead();
  EXPECT_GT(afterShortWalk, 0u);
  walk(0, indexed.keyCount());
  EXPECT_EQ(entryAnswers(indexed, words), entryAnswers(plain, words));
  EXPECT_EQ(indexed.entryPiecesRead(), afterShortWalk);
}

TEST(KeyIndex, ManyLookUpsTurnToReadingInPlace) {
  // 200,000 entries, some 3,000 pieces of words: looking them all up turns to the words in place
  // once 2,048 pieces have been read.
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 200000; ++e) {
    records.push_back(testutil::TestRecord("W" + std::to_string(1000000 + e), "Clue"));
  }
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records));
  ClueDatabase plain, indexed;
  loadWithIndex(plain, files, nullptr);
  loadWithIndex(indexed, files, &files.keyindex);
  ASSERT_TRUE(indexed.usesKeyIndex());
  std::mt19937 random(9);
  std::vector<uint32_t> order(indexed.entryCount());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  for (uint32_t i : order) ASSERT_EQ(indexed.entryWord(i), plain.entryWord(i)) << i;
  EXPECT_EQ(indexed.entryPiecesRead(), 2048u);
  for (uint32_t i : order) ASSERT_EQ(indexed.lowerBound(plain.entryWord(i)), i);
  EXPECT_EQ(indexed.entryPiecesRead(), 2048u);
  // So do those of a listing of many clues, announced batch after batch in one query; the count
  // starts afresh with each trim.
  ClueDatabase listing;
  loadWithIndex(listing, files, &files.keyindex);
  const auto announce = [&listing](size_t clues) {
    ReadAhead lookups;
    lookups.wordLookups = clues;
    listing.prefetch(lookups);
  };
  for (int query = 0; query < 20; ++query) {
    listing.trimBlocks();
    announce(4);
  }
  for (uint32_t i : {order[0], order[1], order[2]})
    EXPECT_EQ(listing.entryWord(i), plain.entryWord(i));
  const uint64_t afterFewClues = listing.entryPiecesRead();
  EXPECT_GT(afterFewClues, 0u);
  for (int batch = 0; batch < 10; ++batch) announce(64);
  for (uint32_t i : order) ASSERT_EQ(listing.entryWord(i), plain.entryWord(i)) << i;
  EXPECT_EQ(listing.entryPiecesRead(), afterFewClues);
  // And those of the lengths of a clue's hundreds of answers, asked for at once.
  ClueDatabase answers;
  loadWithIndex(answers, files, &files.keyindex);
  std::vector<uint8_t> lengths(300), expected(300);
  answers.entryLengths(order.data(), 300, lengths.data());
  plain.entryLengths(order.data(), 300, expected.data());
  EXPECT_EQ(lengths, expected);
  EXPECT_EQ(answers.entryPiecesRead(), 0u);
}

TEST(KeyIndex, WordsVisitedInOrderAreReadTogetherWithoutPieces) {
  // 200,000 entries of 8 letters, some 1.8 MB of words.
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 200000; ++e) {
    records.push_back(testutil::TestRecord("W" + std::to_string(1000000 + e), "Clue"));
  }
  const EncodedDatabase files = encodeDatabase(layoutDatabase(records));
  ClueDatabase plain;
  loadWithIndex(plain, files, nullptr);
  std::vector<uint32_t> every = everyEntry(plain), sparse, shuffled = every;
  for (uint32_t i = 3; i < plain.entryCount(); i += 4999) sparse.push_back(i);
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(4));
  const struct {
    const char* name;
    const std::vector<uint32_t>& entries;
    int mostReads;  // of cluedata, for the visit
  } cases[] = {
      // Read in pieces of tens of kilobytes, as one pass through the list.
      {"every entry, ascending", every, 200},
      // Each far from the one before: a read each.
      {"every 4,999th entry", sparse, static_cast<int>(sparse.size())},
      // Any order gives the same words.
      {"every entry, shuffled", shuffled, static_cast<int>(shuffled.size())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClueDatabase indexed;
    dbtest::CountingSource* data = dbtest::load(indexed, files, true, true);
    ASSERT_TRUE(indexed.usesKeyIndex());
    const int before = data->reads;
    EXPECT_EQ(visitedWords(indexed, c.entries), visitedWords(plain, c.entries));
    EXPECT_LE(data->reads - before, c.mostReads);
    // No piece was read for the look-ups to come, and they still read pieces.
    EXPECT_EQ(indexed.entryPiecesRead(), 0u);
    EXPECT_EQ(indexed.entryWord(77), plain.entryWord(77));
    EXPECT_EQ(indexed.entryPiecesRead(), 1u);
  }
}

// Index bytes with the 32-bit number at `at` replaced.
std::string with32(std::string bytes, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(v >> (8 * k));
  return bytes;
}
uint32_t at32(const std::string& bytes, size_t at) {
  return wire::le32(reinterpret_cast<const unsigned char*>(bytes.data()) + at);
}

TEST(KeyIndex, AStaleOrDamagedIndexIsDroppedAndTheListWalked) {
  const EncodedDatabase files = randomDatabase(5, 2000, 0);
  const std::string& good = files.keyindex;
  const EncodedDatabase other = randomDatabase(6, 2000, 0);
  const uint32_t groups = (at32(good, 8) + 7) / 8;
  const struct {
    const char* name;
    std::string index;
  } cases[] = {
      {"another database's", other.keyindex},
      {"another magic", "X" + good.substr(1)},
      {"another entry count", with32(good, 8, at32(good, 8) - 1)},
      {"words running past the file",
       with32(good, 12, static_cast<uint32_t>(files.cluedata.size()))},
      {"another size of cluedata", with32(good, 16, at32(good, 16) + 1)},
      {"another clueptrs", with32(good, 20, at32(good, 20) ^ 1)},
      {"an unknown flag", with32(good, 24, at32(good, 24) | 2)},
      {"cut short", good.substr(0, good.size() - 4)},
      {"an offset too many", good + std::string(4, '\0')},
      {"only a header", good.substr(0, kKeyIndexHeaderSize)},
      {"empty", ""},
      {"a first offset that is not 0", with32(good, kKeyIndexHeaderSize, 1)},
      {"a last group ending elsewhere",
       with32(good, kKeyIndexHeaderSize + 4 * (groups - 1),
              at32(good, kKeyIndexHeaderSize + 4 * (groups - 1)) + 1)},
  };
  ClueDatabase plain;
  loadWithIndex(plain, files, nullptr);
  const std::vector<std::string> words = probes(plain);
  const std::string expected = entryAnswers(plain, words);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClueDatabase db;
    loadWithIndex(db, files, &c.index);
    EXPECT_FALSE(db.usesKeyIndex());
    EXPECT_EQ(db.entryWordsWalked(), db.entryCount());
    EXPECT_EQ(entryAnswers(db, words), expected);
  }
  // The index is used only where the entry words are lent in place.
  ClueDatabase copied;
  auto clueptrs = memorySource(files.clueptrs);
  copied.load(*clueptrs, std::make_unique<dbtest::CountingSource>(files.cluedata, false), {},
              memorySource(good));
  EXPECT_FALSE(copied.usesKeyIndex());
  EXPECT_EQ(entryAnswers(copied, words), expected);
}

TEST(KeyIndex, ALoadThroughTheIndexChecksTheFilesAsTheWalkDoes) {
  // A clue count that lies on the entry words: the same problem found either way.
  EncodedDatabase files = randomDatabase(7, 3000, 0);
  std::string clueptrs = with32(files.clueptrs, 0, 20);
  const std::string index = encodeKeyIndex(clueptrs, files.cluedata);
  ASSERT_FALSE(index.empty());
  ClueDatabase plain, indexed;
  auto a = memorySource(clueptrs), b = memorySource(clueptrs);
  const LoadStatus walked = plain.load(*a, memorySource(files.cluedata), {});
  const LoadStatus taken = indexed.load(*b, memorySource(files.cluedata), {}, memorySource(index));
  ASSERT_TRUE(indexed.usesKeyIndex());
  EXPECT_FALSE(walked.ok());
  EXPECT_EQ(loadFailureLine(taken, "test"), loadFailureLine(walked, "test"));
}

TEST(KeyIndex, NoIndexForAListTheIndexCannotDescribe) {
  const EncodedDatabase files = randomDatabase(8, 300, 0);
  const auto entries = [&](std::vector<std::string> words) {
    std::string data;
    wire::putLe32(data, static_cast<uint32_t>(words.size()));
    for (const std::string& w : words) wire::putShortString(data, w);
    return data + std::string(4000, '\0');
  };
  EXPECT_FALSE(encodeKeyIndex(files.clueptrs, entries({"A", "B", "C"})).empty());
  EXPECT_EQ(encodeKeyIndex(files.clueptrs, entries({"A", "C", "B"})), "");
  EXPECT_EQ(encodeKeyIndex(files.clueptrs, entries({"A", "A"})), "");
  // A count the words do not fill: the last word runs past the end of the file.
  std::string cut = entries({"A", "B"});
  cut = with32(cut.substr(0, 7), 0, 2);
  EXPECT_EQ(encodeKeyIndex(files.clueptrs, cut), "");
  EXPECT_EQ(encodeKeyIndex(files.clueptrs, "AB"), "");
}

TEST(KeyIndex, ATinyDatabaseIsWalked) {
  // Fewer than kKeyIndexSlack bytes after the words: a damaged index could lead reads out of the
  // file, and a walk costs nothing.
  const EncodedDatabase files =
      encodeDatabase(layoutDatabase({testutil::TestRecord("MANED", "Maned")}));
  ASSERT_FALSE(files.keyindex.empty());
  ClueDatabase db;
  loadWithIndex(db, files, &files.keyindex);
  EXPECT_FALSE(db.usesKeyIndex());
  EXPECT_EQ(db.key(0), "MANED");
}

}  // namespace
