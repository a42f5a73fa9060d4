// The dictd reader on databases written like the dict-* packages' and on damaged ones.
#include "tools/builder/open_data/dictd.h"

#include <gtest/gtest.h>

#include "tests/builder/open_data/open_data_fixtures.h"
#include "tests/support/testutil.h"

namespace {

using Articles = std::vector<std::pair<std::string, std::string>>;

Articles articlesOf(const DictdDatabase& db) {
  Articles out;
  forEachDictdArticle(db, [&](std::string_view h, std::string_view a) {
    out.emplace_back(std::string(h), std::string(a));
  });
  return out;
}

TEST(DictdNumber, DecodesBase64DigitsAndRejectsOthers) {
  const struct {
    const char* digits;
    bool ok;
    uint64_t value;
  } cases[] = {{"A", true, 0},
               {"B", true, 1},
               {"/", true, 63},
               {"BA", true, 64},
               {"5I", true, 57 * 64 + 8},
               {"ABCDEFGH", true, 70918361479},
               {"", false, 0},
               {"A=", false, 0},
               {"ABCDEFGHI", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.digits);
    uint64_t value = 99;
    EXPECT_EQ(decodeDictdNumber(c.digits, value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
  for (uint64_t v : {0ull, 5ull, 4095ull, 123456789ull}) {
    uint64_t back = 0;
    ASSERT_TRUE(decodeDictdNumber(odtest::dictdNumber(v), back));
    EXPECT_EQ(back, v);
  }
}

TEST(Gunzip, ReadsEveryMemberAndReportsDamage) {
  std::string text(200000, 'x');
  for (size_t i = 0; i < text.size(); i += 7) text[i] = static_cast<char>('a' + i % 26);
  std::string out, error;
  ASSERT_TRUE(gunzip(odtest::gzipped(text), "t.dz", out, error)) << error;
  EXPECT_EQ(out, text);
  // Two members one after the other, as concatenated gzip files are.
  ASSERT_TRUE(gunzip(odtest::gzipped("one ") + odtest::gzipped("two"), "t.dz", out, error));
  EXPECT_EQ(out, "one two");
  const std::string whole = odtest::gzipped(text);
  EXPECT_FALSE(gunzip(whole.substr(0, whole.size() / 2), "t.dz", out, error));
  EXPECT_EQ(error, "cannot decompress t.dz: the data is cut short");
  EXPECT_FALSE(gunzip("plain text, not gzip", "t.dz", out, error));
  EXPECT_EQ(error, "cannot decompress t.dz: not gzip data");
}

TEST(DictdDatabase, WalksTheIndexAndPassesOverItsOwnEntriesAndBadLines) {
  testutil::TempDir tmp;
  odtest::writeDictd(tmp.path(), "small",
                     {{"iron", "iron\nSymbol: Fe\n"}, {" à", "à\nat\n"}, {"Ran", "Run \\Run\\\n"}});
  // Damage the index: a line past the text's end and lines that do not parse.
  std::string index = testutil::readFile(tmp.file("small.index"));
  index += "far\tBAAAA\tB\nnotabs\n\tB\tB\nbad\t!\tB\n";
  testutil::writeFile(tmp.file("small.index"), index);
  DictdDatabase db;
  std::string error;
  ASSERT_TRUE(readDictd(tmp.file("small"), db, error)) << error;
  EXPECT_EQ(
      articlesOf(db),
      (Articles{{"iron", "iron\nSymbol: Fe\n"}, {" à", "à\nat\n"}, {"Ran", "Run \\Run\\\n"}}));
}

TEST(DictdDatabase, ReadsAPlainDictAndNamesAMissingFile) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("plain.index"), "word\tA\tF\n");
  testutil::writeFile(tmp.file("plain.dict"), "word\nmore");
  DictdDatabase db;
  std::string error;
  ASSERT_TRUE(readDictd(tmp.file("plain"), db, error)) << error;
  EXPECT_EQ(articlesOf(db), (Articles{{"word", "word\n"}}));
  EXPECT_FALSE(readDictd(tmp.file("none"), db, error));
  EXPECT_EQ(error, "cannot open " + tmp.file("none.index") + ": No such file or directory");
  testutil::writeFile(tmp.file("noarticles.index"), "word\tA\tE\n");
  EXPECT_FALSE(readDictd(tmp.file("noarticles"), db, error));
  EXPECT_EQ(error, "cannot open " + tmp.file("noarticles.dict.dz") + ": No such file or directory");
}

}  // namespace
