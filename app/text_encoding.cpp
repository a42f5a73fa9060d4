#include "app/text_encoding.h"

#include <wx/strconv.h>

#include <cstdint>

wxString toWx(std::string_view text) {
  if (text.empty()) return wxString();
  // wxConvLibc is the C library's conversion of the locale set now; the toolkit's wxConvCurrent
  // may be fixed to UTF-8 at start-up. The locale's decoder gives an empty string for a byte
  // sequence it cannot read (a Latin-1 clue under a UTF-8 locale); the text would then vanish from
  // the window.
  wxString wide(text.data(), wxConvLibc, text.size());
  if (wide.empty()) wide = wxString(text.data(), wxConvISO8859_1, text.size());
  return wide;
}

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

bool shownInALine(wchar_t c) {
  const auto code = static_cast<uint32_t>(c);
  if (code < 0x20) return code == '\t' || code == '\n';
  if (code >= 0x7F && code <= 0x9F) return false;
  if (code == 0x2028 || code == 0x2029) return false;
  if (code >= 0xD800 && code <= 0xDFFF) return false;
  return code <= 0x10FFFF;
}

}  // namespace

wxString toResultText(std::string_view text) {
  wxString wide = toWx(text);
  const wxStringCharType* chars = wide.wx_str();
  const size_t length = wide.length();
  size_t i = 0;
  while (i < length && shownInALine(chars[i])) ++i;
  if (i == length) return wide;
  for (; i < length; ++i) {
    if (!shownInALine(wide[i].GetValue())) wide[i] = kReplacement;
  }
  return wide;
}

std::string fromWx(const wxString& text) {
  if (text.empty()) return std::string();
  const wxCharBuffer local = text.mb_str(wxConvLibc);
  if (local.length() > 0) return std::string(local.data(), local.length());
  std::string bytes;
  bytes.reserve(text.length());
  for (wxUniChar c : text) {
    const wxUint32 code = c.GetValue();
    bytes.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
  }
  return bytes;
}
