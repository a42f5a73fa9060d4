#include "app/web_address.h"

#include <cwchar>

#include "base/utf8.h"

namespace {

struct ServiceAddress {
  std::string_view host;
  std::string_view pathAndKey;
  char space;
};

ServiceAddress serviceAddress(WebService service) {
  switch (service) {
    case WebService::wikipedia:
      return {"en.wikipedia.org", "/wiki/Special:Search?search=", '_'};
    case WebService::onelook:
      return {"www.onelook.com", "/?w=", '+'};
    case WebService::google:
    default:
      return {"www.google.com", "/search?q=", '+'};
  }
}

// The typed text as characters: through the current locale like every text that comes from the
// window, or byte for byte as Latin-1 when the locale cannot read it.
std::u32string decodeTyped(std::string_view text) {
  std::u32string chars;
  std::mbstate_t state{};
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    wchar_t wc;
    size_t n = std::mbrtowc(&wc, p, left, &state);
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2)) {
      chars.clear();
      for (char c : text) chars.push_back(static_cast<unsigned char>(c));
      return chars;
    }
    if (n == 0) n = 1;  // an embedded zero byte
    chars.push_back(static_cast<char32_t>(wc));
    p += n;
    left -= n;
  }
  return chars;
}

bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string_view webServiceHost(WebService service) {
  return serviceAddress(service).host;
}

std::string webLookupAddress(WebService service, std::string_view currentQuery) {
  const ServiceAddress address = serviceAddress(service);
  std::string_view word = currentQuery.substr(0, currentQuery.find(':'));

  std::string utf8;
  for (char32_t c : decodeTyped(word)) appendUtf8(utf8, c);

  static const char hex[] = "0123456789ABCDEF";
  std::string result = "https://";
  result += address.host;
  result += address.pathAndKey;
  for (char ch : utf8) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      result.push_back(address.space);
    } else if (isUnreserved(c)) {
      result.push_back(ch);
    } else {
      result.push_back('%');
      result.push_back(hex[c >> 4]);
      result.push_back(hex[c & 0xF]);
    }
  }
  return result;
}
