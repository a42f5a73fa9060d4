#include "tools/builder/reading/netdata.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/builder/build_helpers.h"
#include "tests/support/testutil.h"

namespace {

struct Hit {
  std::string onelook, wikipedia;
  double hits;
};

// Reads netdata line by line, as a check of what a bisection will meet: a first line of five
// bytes or more, sorted entry lines of four fields, a final line feed.
std::map<std::string, Hit> scanNetdata(const std::string& text) {
  std::map<std::string, Hit> found;
  EXPECT_FALSE(text.empty());
  if (text.empty()) return found;
  EXPECT_EQ(text.back(), '\n');
  const size_t firstEnd = text.find('\n');
  EXPECT_GE(firstEnd, 5u);
  std::string previous;
  for (size_t at = firstEnd + 1; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const size_t s1 = line.find(' '), s2 = line.find(' ', s1 + 1), s3 = line.find(' ', s2 + 1);
    EXPECT_NE(s3, std::string::npos) << line;
    if (s3 == std::string::npos) continue;
    const std::string phrase = line.substr(s3 + 1);
    EXPECT_LT(previous, phrase);
    previous = phrase;
    found[phrase] = Hit{line.substr(0, s1), line.substr(s1 + 1, s2 - s1 - 1),
                        std::strtod(line.substr(s2 + 1, s3 - s2 - 1).c_str(), nullptr)};
  }
  return found;
}

TEST(Netdata, WritesSortedEntryLinesAfterAHeader) {
  NetdataBuild out;
  std::string error;
  ASSERT_TRUE(
      buildNetdata("phrase\thits\twikipedia\tonelook\n"
                   "sea lion\t1234567\t1\t0\r\n"
                   "aardvark\t2.5e3\t0\t1\n"
                   "\n"
                   "Zebra crossing\t0\t1\t1\n"
                   "zebra\t+1\t0\t0",
                   "hits.tsv", false, out, error))
      << error;
  EXPECT_EQ(out.text, std::string(kNetdataHeader) +
                          "1 1 0 Zebra crossing\n"
                          "1 0 2.5e3 aardvark\n"
                          "0 1 1234567 sea lion\n"
                          "0 0 +1 zebra\n");
  const auto found = scanNetdata(out.text);
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found.at("sea lion").wikipedia, "1");
  EXPECT_EQ(found.at("sea lion").onelook, "0");
  EXPECT_EQ(found.at("aardvark").hits, 2500);
  EXPECT_EQ(out.phrases, 4u);
}

TEST(Netdata, SaysWhatIsWrongWithALine) {
  const struct {
    std::string line, message;
  } cases[] = {
      {"sea lion\t12k\t1\t0", "bad hit count \"12k\" (expected a decimal number)"},
      {"sea lion\tinf\t1\t0", "bad hit count \"inf\" (expected a decimal number)"},
      {"sea lion\t1e\t1\t0", "bad hit count \"1e\" (expected a decimal number)"},
      {"sea lion\t-5\t1\t0", "negative hit count \"-5\" (expected 0 or more)"},
      {"sea lion\t-0.5e3\t1\t0", "negative hit count \"-0.5e3\" (expected 0 or more)"},
      {"sea lion\t12345678901234567890123\t1\t0",
       "hit count \"12345678901234567890123\" out of range (expected a number below 1e15, at most "
       "24 characters long)"},
      {"sea lion\t1000000000000000\t1\t0",
       "hit count \"1000000000000000\" out of range (expected a number below 1e15, at most 24 "
       "characters long)"},
      {"sea lion\t2e15\t1\t0",
       "hit count \"2e15\" out of range (expected a number below 1e15, at most 24 characters "
       "long)"},
      {"sea lion\t0.00000000000000000000001\t1\t0",
       "hit count \"0.00000000000000000000001\" out of range (expected a number below 1e15, at "
       "most 24 characters long)"},
      {"sea lion\t" + std::string(70000, '1') + "\t1\t0",
       "line too long: more than 65,536 bytes (expected lines of text)"},
      {"sea lion\t12\t2\t0", "bad Wikipedia mark \"2\" (expected 0 or 1)"},
      {"sea lion\t12\t1\t", "bad Onelook mark \"\" (expected 0 or 1)"},
      {"sea lion\t12\t1", "too few fields (expected phrase, hits, Wikipedia 0/1, Onelook 0/1)"},
      {"sea lion\t12\t1\t0\tx",
       "too many fields (expected phrase, hits, Wikipedia 0/1, Onelook 0/1)"},
      {"\t12\t1\t0", "empty phrase (expected a phrase)"},
      {"sea\xFFlion\t12\t1\t0",
       "phrase \"sea\xFFlion\" holds a zero byte, carriage return or 0xFF "
       "byte (expected plain text)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    NetdataBuild out;
    std::string error;
    EXPECT_FALSE(buildNetdata("ok\t1\t1\t1\n" + c.line + "\n", "h.tsv", false, out, error));
    EXPECT_EQ(error, "h.tsv:2: " + c.message);
  }
}

TEST(Netdata, TakesHitCountsUpToFifteenDigits) {
  for (const char* hits : {"0", "+7", "999999999999999", "000000000000000000000001", "9.99e14",
                           "0.0000000000000000000001", "12.5"}) {
    SCOPED_TRACE(hits);
    NetdataBuild out;
    std::string error;
    EXPECT_TRUE(buildNetdata(std::string("oreo\t") + hits + "\t1\t1\n", "h.tsv", false, out, error))
        << error;
    EXPECT_EQ(out.phrases, 1u);
  }
}

TEST(Netdata, KeepsTheFirstOfAPhraseGivenTwiceOnlyWhenSkipping) {
  const std::string input = "ok\t1\t1\t1\nbad\tx\t1\t1\nok\t2\t0\t0\n";
  NetdataBuild out;
  std::string error;
  EXPECT_FALSE(buildNetdata(input, "h.tsv", false, out, error));
  EXPECT_EQ(error, "h.tsv:2: bad hit count \"x\" (expected a decimal number)");
  NetdataBuild skipped;
  ASSERT_TRUE(buildNetdata(input, "h.tsv", true, skipped, error));
  EXPECT_EQ(skipped.text, std::string(kNetdataHeader) + "1 1 1 ok\n");
  EXPECT_EQ(skipped.skippedLines, 2u);
  EXPECT_EQ(skipped.badLines.back(), "h.tsv:3: phrase \"ok\" given twice (first on line 1)");
}

TEST(Netdata, RefusesHitFilesItCannotUseAndTouchesNothing) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("bad.tsv"), "oreo\tmany\t1\t1\n");
  testutil::writeFile(tmp.file("header.tsv"), "phrase\thits\twikipedia\tonelook\n");
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"--netdata", "-"}, "wordlode-build: --netdata needs a regular file, not standard input\n"},
      {{"--netdata", "/dev/zero"},
       "wordlode-build: cannot read /dev/zero: a device (expected a regular file, or - for "
       "standard input)\n"},
      {{"--skip-invalid", "--netdata", tmp.file("bad.tsv")},
       tmp.file("bad.tsv") +
           ":1: bad hit count \"many\" (expected a decimal number)\nwordlode-build: no phrase in " +
           tmp.file("bad.tsv") + " to write netdata from; " + tmp.file("db") + " left as it was\n"},
      {{"--netdata", tmp.file("header.tsv")},
       "wordlode-build: no phrase in " + tmp.file("header.tsv") + " to write netdata from; " +
           tmp.file("db") + " left as it was\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", tmp.file("db")});
    const auto r = buildtest::runCommandInChild(args, {"/dev/null", ""}, 20);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(buildtest::listDir(tmp.path()), (std::vector<std::string>{"bad.tsv", "header.tsv"}));
  }
}

TEST(Netdata, IsWrittenBesideTheDatabaseOrAlone) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("uses.tsv"), "OREO\tCookie\tNYT\t2020\n");
  testutil::writeFile(tmp.file("hits.tsv"), "oreo\t5e6\t1\t1\n");
  auto r = buildtest::runCommand(
      {"-q", "--netdata", tmp.file("hits.tsv"), "-o", tmp.file("db"), tmp.file("uses.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(buildtest::listDir(tmp.file("db")),
            (std::vector<std::string>{"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs",
                                      "netdata"}));
  EXPECT_EQ(scanNetdata(testutil::readFile(tmp.file("db/netdata"))).at("oreo").hits, 5e6);
  const std::string cluedata = testutil::readFile(tmp.file("db/cluedata"));

  testutil::writeFile(tmp.file("hits.tsv"), "oreo\t7\t1\t1\n");
  r = buildtest::runCommand({"--netdata=" + tmp.file("hits.tsv"), "-o", tmp.file("db")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(scanNetdata(testutil::readFile(tmp.file("db/netdata"))).at("oreo").hits, 7);
  EXPECT_EQ(testutil::readFile(tmp.file("db/cluedata")), cluedata);
}

}  // namespace
