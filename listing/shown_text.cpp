#include "listing/shown_text.h"

#include <utf8proc.h>

#include <cstdint>

#include "base/utf8.h"

namespace {

bool isPlainAscii(unsigned char c) {
  return (c >= 0x20 && c < 0x7F) || c == '\t' || c == '\n';
}

bool isBidiControl(uint32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// True for what must not reach the view or the terminal as itself.
bool isReplaced(uint32_t c) {
  if (c < 0x20) return c != '\t' && c != '\n';
  if (c >= 0x7F && c <= 0x9F) return true;
  return c == 0x2028 || c == 0x2029 || isBidiControl(c);
}

bool isMark(utf8proc_category_t category) {
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
         category == UTF8PROC_CATEGORY_ME;
}

}  // namespace

namespace {

// appendShownText for a text that is valid UTF-8. The characters shown as they are, nearly
// all, are appended a stretch at a time.
void appendShownUtf8(std::string& out, std::string_view text) {
  static constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
  // A mark sits on the character before it; -1 while there is none in this run to sit on.
  int marks = -1;
  size_t kept = 0;  // where the stretch not yet appended starts
  size_t at = 0;
  // Appends the stretch before `at`, then `instead` in place of the `length` bytes at `at`.
  const auto replace = [&](size_t length, std::string_view instead) {
    out.append(text.data() + kept, at - kept);
    out.append(instead);
    at += length;
    kept = at;
  };
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if (isPlainAscii(byte)) {
        marks = byte == '\t' || byte == '\n' ? -1 : 0;
        ++at;
      } else {
        replace(1, kReplacementUtf8);
        marks = 0;
      }
      continue;
    }
    uint32_t c = 0;
    const size_t length = decodeUtf8At(text, at, c);
    if (isReplaced(c)) {
      replace(length, kReplacementUtf8);
      marks = 0;
      continue;
    }
    const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    if (isMark(category)) {
      if (marks < 0) {
        replace(length, kReplacementUtf8);
        marks = 0;
      } else if (marks == kMostMarksPerCharacter) {
        replace(length, {});
      } else {
        ++marks;
        at += length;
      }
      continue;
    }
    // Format characters (joiners, the soft hyphen) carry the marks after them to the character
    // before.
    if (category != UTF8PROC_CATEGORY_CF) marks = 0;
    at += length;
  }
  out.append(text.data() + kept, text.size() - kept);
}

}  // namespace

void appendShownText(std::string& out, std::string_view text) {
  if (isValidUtf8(text)) {
    appendShownUtf8(out, text);
  } else {
    appendShownUtf8(out, utf8FromWindows1252(text));
  }
}

bool showsAsItIs(std::string_view text) {
  for (char c : text) {
    if (!isPlainAscii(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string shownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendShownText(out, text);
  return out;
}
