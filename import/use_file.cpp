#include "import/use_file.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Blocks a stream is read in: whole lines, some megabytes at a time.
constexpr size_t kStreamBlockBytes = size_t{4} << 20;

std::string withThousands(uint64_t n) {
  std::string digits = std::to_string(n);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

bool readUseFileStart(std::string_view bytes, std::string_view name, Columns& columns,
                      UseFileStart& start, std::string& error) {
  start = UseFileStart{};
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
    start.dataOffset = kByteOrderMark.size();
  }
  // A first line too long to be a header is left to the line rules, which stop at it.
  const size_t lf = bytes.substr(0, kMaxLineBytes + 1).find('\n');
  const std::string_view first = bytes.substr(0, std::min(lf, kMaxLineBytes + 1));
  if (first.size() > kMaxLineBytes) return true;
  std::string what;
  switch (readHeader(first, columns, what)) {
    case HeaderKind::none:
      break;
    case HeaderKind::columns:
      start.dataOffset += lf == std::string_view::npos ? bytes.size() : lf + 1;
      start.lines = 1;
      break;
    case HeaderKind::unusable:
      error = std::string(name) + ":1: " + what;
      return false;
  }
  return true;
}

std::string lineTooLongMessage() {
  return "line too long: more than " + withThousands(kMaxLineBytes) +
         " bytes (expected lines of text)";
}

void explainBadLine(std::string_view line, bool firstOfFile, std::string& message) {
  // A header with a name it does not know is a header all the same, not a bad first use.
  if (firstOfFile) looksLikeHeader(line, message);
}

bool readUseFile(InputFile& file, const UseLineRules& rules, const UseLineVisitor& visit,
                 std::string& error) {
  Columns columns = fixedColumns();
  uint64_t lineNumber = 0;
  ParsedUse use;
  std::string message;
  std::string_view bytes;
  bool more = true;
  if (file.isStream()) {
    more = file.readBlock(kStreamBlockBytes, bytes, error);
    if (!more && !error.empty()) return false;
  } else {
    bytes = file.bytes();
    more = false;
  }
  UseFileStart start;
  if (!readUseFileStart(bytes, file.name(), columns, start, error)) return false;
  bytes.remove_prefix(start.dataOffset);
  lineNumber = start.lines;
  UseLineParser parser(columns, rules);
  const auto fail = [&](const std::string& what) {
    error = file.name() + ":" + std::to_string(lineNumber) + ": " + what;
    return false;
  };
  for (;;) {
    const char* const end = bytes.data() + bytes.size();
    for (const char* at = bytes.data(); at < end;) {
      // A line feed is looked for no further than the longest line, as the builder does.
      const size_t searched = std::min(static_cast<size_t>(end - at), kMaxLineBytes + 1);
      const void* lf = std::memchr(at, '\n', searched);
      const char* lineEnd = lf ? static_cast<const char*>(lf) : at + searched;
      const std::string_view line(at, static_cast<size_t>(lineEnd - at));
      at = lineEnd + 1;
      ++lineNumber;
      if (line.size() > kMaxLineBytes) return fail(lineTooLongMessage());
      if (isBlankUseLine(line)) continue;
      const LineResult result = parser.parse(line, use, message);
      if (result == LineResult::bad) {
        explainBadLine(line, lineNumber == 1, message);
        return fail(message);
      }
      visit(lineNumber, result, use);
    }
    if (!more) return true;
    if (!bytes.empty()) file.releaseBlock(bytes.data());
    if (!file.readBlock(kStreamBlockBytes, bytes, error)) return error.empty();
  }
}
