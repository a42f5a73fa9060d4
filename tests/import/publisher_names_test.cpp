#include "import/publisher_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "db/publishers.h"

namespace {

TEST(PublisherFromName, TakesNamesAsPeopleWriteThem) {
  const struct {
    const char* name;
    const char* code;  // the row's code
  } cases[] = {
      {"NYT", "NYT"},
      {"NY Times", "NYT"},
      {"The New York Times", "NYT"},
      {"New York Times", "NYT"},
      {"NYTimes", "NYT"},
      {"new york times", "NYT"},
      {"  The   New York  Times ", "NYT"},
      {"N.Y. Times", "NYT"},
      {"nyt", "NYT"},
      {"NY*", "NY*"},
      {"NY Times (pre-Vandel)", "NY*"},
      {"Los Angeles Times", "LAT"},
      {"L.A. Times", "LAT"},
      {"lat", "LAT"},
      {"Wall Street Journal", "WSJ"},
      {"Wall St. Journal", "WSJ"},
      {"wall st journal", "WSJ"},
      {"wsj", "WSJ"},
      {"Washington Post", "WaP"},
      {"WaPo", "WaP"},
      {"wp", "WaP"},
      {"USA Today", "USA"},
      {"usa", "USA"},
      {"Newsday", "Nsd"},
      {"nw", "Nsd"},
      {"New York Sun", "NYS"},
      {"The NY Sun", "NYS"},
      {"AV Club", "AVC"},
      {"A.V. Club", "AVC"},
      {"AVCX", "AVC"},
      {"Pellam / AVCX", "AVC"},
      {"Crossynergy", "CSy"},
      {"cs", "CSy"},
      {"Fireball Crosswords", "Frb"},
      {"fireball", "Frb"},
      {"Indie", "Ind"},
      {"ACPT", "ACP"},
      {"Scrawlin'", "Scr"},
      {"other sources", "unk"},
      {"unk", "unk"},
      {"thesaurus", "ZZZ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto row = publisherFromName(c.name);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(publisherCode(*row), c.code);
  }
}

TEST(PublisherFromName, RefusesWhatNamesNoPublisher) {
  for (const char* name : {"", " ", ".", "The", "New York", "Times", "New York Times Magazine",
                           "NYTX", "The Guardian", "N Y T", "nyt\x01", "NYT\r", "Thesaurus 2"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(publisherFromName(name).has_value());
  }
  EXPECT_FALSE(publisherFromName(std::string(300, 'a')).has_value());
  EXPECT_FALSE(publisherFromName(std::string("NYT\0", 4)).has_value());
}

TEST(PublisherFromName, ReachesEveryRowByItsTableTextsAlone) {
  for (int row = 0; row < kPublisherCount; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(publisherFromName(PublisherTable::publisherCodes[row]), row);
    EXPECT_EQ(publisherFromName(PublisherTable::publisherNames[row]), row);
  }
}

TEST(AcceptedPublisherNames, ListsEveryRowWithItsSpellings) {
  const std::string list = acceptedPublisherNames();
  EXPECT_NE(list.find("  NYT   NY Times; New York Times, NYTimes\n"), std::string::npos) << list;
  EXPECT_NE(list.find("  WaP   WaPost; Washington Post, WaPo, WashingtonPost, wp\n"),
            std::string::npos)
      << list;
  EXPECT_NE(list.find("  KZQ   KZQ\n"), std::string::npos) << list;
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), kPublisherCount);
}

}  // namespace
