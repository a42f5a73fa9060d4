#include "app/text_encoding.h"

#include <wx/strconv.h>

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
