#include "listing/shown_text.h"

#include <utf8proc.h>

#include <cstdint>

#include "db/utf8.h"

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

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

void appendShownText(std::string& out, std::string_view text) {
  size_t plain = 0;
  while (plain < text.size() && isPlainAscii(static_cast<unsigned char>(text[plain]))) ++plain;
  out.append(text.substr(0, plain));
  if (plain == text.size()) return;
  // A mark sits on the character before it; -1 while there is none in this run to sit on.
  int marks = plain > 0 && text[plain - 1] != '\t' && text[plain - 1] != '\n' ? 0 : -1;
  forEachCharacter(text.substr(plain), [&](uint32_t c) {
    if (isReplaced(c)) {
      appendUtf8(out, kReplacement);
      marks = 0;
      return;
    }
    const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
    if (isMark(category)) {
      if (marks < 0) {
        appendUtf8(out, kReplacement);
        marks = 0;
      } else if (marks < kMostMarksPerCharacter) {
        appendUtf8(out, c);
        ++marks;
      }
      return;
    }
    appendUtf8(out, c);
    // Format characters (joiners, the soft hyphen) carry the marks after them to the character
    // before; tab and line feed carry none.
    if (c == '\t' || c == '\n') {
      marks = -1;
    } else if (category != UTF8PROC_CATEGORY_CF) {
      marks = 0;
    }
  });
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
