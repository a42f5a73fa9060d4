// Bounded line reading: line ends, the length bound with and without CR, lines that span the
// reader's reads, and what follows a line that was too long.
#include "tools/query/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/testutil.h"

namespace {

// What the reader gives for `input` with lines of at most `maxLength` bytes: each line's text,
// or "<too long>".
std::vector<std::string> readAll(const std::string& input, size_t maxLength) {
  testutil::TempDir dir;
  testutil::writeFile(dir.file("in"), input);
  const int fd = open(dir.file("in").c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  LineReader reader(fd, maxLength);
  std::vector<std::string> out;
  std::string line;
  for (LineReader::Result r; (r = reader.next(line)) != LineReader::Result::End;) {
    out.push_back(r == LineReader::Result::TooLong ? "<too long>" : line);
    if (r == LineReader::Result::TooLong) {
      EXPECT_EQ(line, "");
    }
  }
  close(fd);
  return out;
}

TEST(LineReader, SplitsLinesAndDropsThoseAboveTheBound) {
  const std::string big(70000, 'x');  // more than one read of the reader
  const struct {
    std::string input;
    size_t maxLength;
    std::vector<std::string> lines;
  } cases[] = {
      {"", 10, {}},
      {"\n", 10, {""}},
      {"one\ntwo\n", 10, {"one", "two"}},
      {"one\r\ntwo", 10, {"one", "two"}},  // CR LF, and a last line without LF
      {"a\r\r\n", 10, {"a\r"}},            // only one CR goes with the LF
      {"\n\nx\n", 10, {"", "", "x"}},
      {"1234567890\n", 10, {"1234567890"}},
      {"1234567890\r\n", 10, {"1234567890"}},
      {"12345678901\nnext\n", 10, {"<too long>", "next"}},
      {"12345678901\r\nnext", 10, {"<too long>", "next"}},
      {"12345678901", 10, {"<too long>"}},
      {big + "\nnext\n", 100000, {big, "next"}},
      {big + "\n" + big + "y\nnext\n", 70000, {big, "<too long>", "next"}},
      {big + big + big + "\n\nnext", 1000, {"<too long>", "", "next"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("input of " + std::to_string(c.input.size()) + " bytes, bound " +
                 std::to_string(c.maxLength) + ": " + c.input.substr(0, 20));
    EXPECT_EQ(readAll(c.input, c.maxLength), c.lines);
  }
}

}  // namespace
