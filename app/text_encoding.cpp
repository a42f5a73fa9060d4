#include "app/text_encoding.h"

#include "base/utf8.h"
#include "listing/shown_text.h"

wxString toWx(std::string_view text) {
  if (text.empty()) return wxString();
  const std::string utf8 = utf8FromEither(text);
  return wxString::FromUTF8(utf8.data(), utf8.size());
}

wxString toResultText(std::string_view text) {
  const std::string shown = shownText(text);
  return wxString::FromUTF8(shown.data(), shown.size());
}

std::string fromWx(const wxString& text) {
  const wxScopedCharBuffer utf8 = text.utf8_str();
  return std::string(utf8.data(), utf8.length());
}
