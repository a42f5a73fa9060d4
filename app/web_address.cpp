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

  const std::string utf8 = utf8FromEither(word);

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
