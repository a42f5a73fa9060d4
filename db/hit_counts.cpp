#include "db/hit_counts.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <system_error>

#include "db/byte_source.h"
#include "db/sequential_reader.h"

namespace {

// No line of a sound file comes near this (a phrase is at most 255 bytes): a longer one is
// damage, and reading on would take the rest of the file into memory.
constexpr size_t kMaxLineBytes = size_t{64} << 10;
// Each probe reads a line or two; a small chunk keeps it to one read.
constexpr size_t kProbeChunk = 4096;

struct EntryLine {
  long long onelook = 0;
  long long wikipedia = 0;
  double hits = 0;
  std::string_view phrase;
};

// Splits off the text up to the next single space; false when there is none.
bool takeField(std::string_view& rest, std::string_view& field) {
  size_t space = rest.find(' ');
  if (space == std::string_view::npos) return false;
  field = rest.substr(0, space);
  rest.remove_prefix(space + 1);
  return true;
}

// An optional sign, then the number and nothing else; from_chars alone takes no "+".
std::string_view withoutPlus(std::string_view text) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

bool parseInteger(std::string_view text, long long& value) {
  text = withoutPlus(text);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// from_chars, unlike strtod, ignores the locale's decimal point: the file always uses ".".
bool parseDouble(std::string_view text, double& value) {
  text = withoutPlus(text);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

std::optional<EntryLine> parseEntryLine(std::string_view line) {
  EntryLine entry;
  std::string_view onelook, wikipedia, hits;
  if (!takeField(line, onelook) || !takeField(line, wikipedia) || !takeField(line, hits))
    return std::nullopt;
  if (!parseInteger(onelook, entry.onelook) || !parseInteger(wikipedia, entry.wikipedia) ||
      !parseDouble(hits, entry.hits))
    return std::nullopt;
  entry.phrase = line;
  return entry;
}

enum class Probe { noLine, line, unterminated };

// Reads the line that follows the byte at `offset` into `line`: skips to just after the next
// line feed or zero byte, then takes the bytes up to the next line feed, zero byte or 0xFF.
// noLine when the file ends, or a 0xFF comes, before a next line starts; unterminated when the
// file ends inside the line, which is then the last one and may have been cut short.
Probe readLineAfter(ByteSource& file, long long offset, std::string& line) {
  line.clear();
  wire::SequentialReader in(file, static_cast<uint64_t>(offset), kProbeChunk);
  for (size_t skipped = 0;; ++skipped) {
    const unsigned char* c = in.take(1);
    if (!c || *c == 0xFF || skipped > kMaxLineBytes) return Probe::noLine;
    if (*c == '\n' || *c == 0) break;
  }
  for (;;) {
    const unsigned char* c = in.take(1);
    if (!c) return Probe::unterminated;
    if (*c == '\n' || *c == 0 || *c == 0xFF) break;
    if (line.size() == kMaxLineBytes) return Probe::noLine;
    line.push_back(static_cast<char>(*c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return Probe::line;
}

}  // namespace

LookupInfo lookupHits(const std::string& path, std::string_view phrase) {
  const LookupInfo notFound;
  // A regular file only, never blocking: a FIFO, device or directory counts as missing.
  const std::unique_ptr<ByteSource> f = openFileSource(path);
  if (!f) return notFound;
  long long lo = 0;
  long long hi = static_cast<long long>(f->size());

  std::string line;
  // Every probe either answers or halves the window, so the loop ends after about log2(size)
  // probes whatever the file holds.
  while (hi - lo > 5) {
    long long mid = lo + (hi - lo) / 2;
    Probe probe = readLineAfter(*f, mid, line);
    if (probe == Probe::noLine) return notFound;
    if (probe == Probe::unterminated) {
      // The probe landed in the last line (the file ends after it), or the last line lacks its
      // line feed and may have been cut short: either way what is sought lies before. Stopping
      // here instead would miss a last line that is longer than the one before it.
      hi = mid;
      continue;
    }
    if (line.empty()) return notFound;
    std::optional<EntryLine> entry = parseEntryLine(line);
    if (!entry) return notFound;
    if (entry->phrase == phrase) {
      LookupInfo found;
      found.googleHits = entry->hits;
      found.inOnelook = entry->onelook != 0;
      found.inWikipedia = entry->wikipedia != 0;
      return found;
    }
    if (entry->phrase < phrase)
      lo = mid;
    else
      hi = mid;
  }
  return notFound;
}

bool isLookupText(std::string_view text) {
  for (char ch : text) {
    unsigned char c = static_cast<unsigned char>(ch);
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool space = c == ' ' || (c >= '\t' && c <= '\r');
    if (!letter && !space) return false;
  }
  return true;
}

std::string googleButtonLabel(const LookupInfo& info) {
  if (!(info.googleHits >= 0)) return "Google";
  char buf[64];
  // General format, six significant digits, like %g, but never with the locale's decimal comma.
  auto [end, ec] =
      std::to_chars(buf, buf + sizeof buf, info.googleHits / 1000, std::chars_format::general, 6);
  if (ec != std::errc()) return "Google";
  return "Google (" + std::string(buf, end) + "K hits)";
}
