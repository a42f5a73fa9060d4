#include "app/web_address.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// Sets LC_CTYPE for one scope; skips the test when the machine lacks the locale.
class CtypeLocale {
 public:
  explicit CtypeLocale(const char* name) : old_(std::setlocale(LC_CTYPE, nullptr)) {
    ok_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  ~CtypeLocale() { std::setlocale(LC_CTYPE, old_.c_str()); }
  bool ok() const { return ok_; }

 private:
  std::string old_;
  bool ok_;
};

TEST(WebLookupAddress, ServicesAndSpaces) {
  struct Case {
    WebService service;
    const char* query;
    const char* address;
  } cases[] = {
      {WebService::google, "sea lion", "https://www.google.com/search?q=sea+lion"},
      {WebService::wikipedia, "sea lion",
       "https://en.wikipedia.org/wiki/Special:Search?search=sea_lion"},
      {WebService::onelook, "sea lion", "https://www.onelook.com/?w=sea+lion"},
      // The word is the text before the first ":", its spaces included; case stays as typed.
      {WebService::google, "maned : horse", "https://www.google.com/search?q=maned+"},
      {WebService::wikipedia, " Maned Wolf :a:b",
       "https://en.wikipedia.org/wiki/Special:Search?search=_Maned_Wolf_"},
      {WebService::onelook, ":horse", "https://www.onelook.com/?w="},
      {WebService::google, "", "https://www.google.com/search?q="},
      {WebService::onelook, "a-b.c_d~e", "https://www.onelook.com/?w=a-b.c_d~e"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(webLookupAddress(c.service, c.query), c.address);
  }
}

// Every byte that could change the address is sent encoded, so the service gets the typed word.
TEST(WebLookupAddress, ReservedCharactersAreEncoded) {
  struct Case {
    const char* query;
    const char* encoded;
  } cases[] = {
      {"O#T", "O%23T"},
      {"A&B", "A%26B"},
      {"C++", "C%2B%2B"},
      {"100%", "100%25"},
      {"a=b", "a%3Db"},
      {"H?LLO", "H%3FLLO"},
      {"*ANE", "%2AANE"},
      {"H[-AE]LLO", "H%5B-AE%5DLLO"},
      {"a/b\\c", "a%2Fb%5Cc"},
      {"\"x\" 'y'", "%22x%22+%27y%27"},
      {"tab\there", "tab%09here"},
      {"a+b c", "a%2Bb+c"},
      {"%2B", "%252B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(webLookupAddress(WebService::google, c.query),
              std::string("https://www.google.com/search?q=") + c.encoded);
  }
  EXPECT_EQ(webLookupAddress(WebService::wikipedia, "a_b c+d"),
            "https://en.wikipedia.org/wiki/Special:Search?search=a_b_c%2Bd");
}

// The word is read by the text rule whatever the locale: UTF-8 as it is, anything else as
// Windows-1252.
TEST(WebLookupAddress, NonAsciiTextIsSentAsUtf8InEveryLocale) {
  const std::string prefix = "https://www.onelook.com/?w=";
  struct Case {
    const char* query;
    const char* encoded;
  } cases[] = {
      {"caf\xC3\xA9", "caf%C3%A9"},  // é typed
      {"\xE2\x82\xAC"
       "5",
       "%E2%82%AC5"},  // €
      {"\xF0\x9F\x98\xBA", "%F0%9F%98%BA"},
      {"caf\xE9", "caf%C3%A9"},                // not UTF-8: Windows-1252
      {"\x93q\x94", "%E2%80%9Cq%E2%80%9D"},    // Windows-1252 quotes, not C1 controls
      {"\xC3\xA9\xE9", "%C3%83%C2%A9%C3%A9"},  // one bad byte: the whole text as Windows-1252
  };
  for (const char* locale : {"C", "C.UTF-8"}) {
    CtypeLocale set(locale);
    if (!set.ok()) GTEST_SKIP() << "no " << locale << " locale";
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << locale << " " << c.encoded);
      EXPECT_EQ(webLookupAddress(WebService::onelook, c.query), prefix + c.encoded);
    }
  }
}

}  // namespace
