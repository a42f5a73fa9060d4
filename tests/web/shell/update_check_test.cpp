#include "app/update_check.h"

#include <gtest/gtest.h>
#include <wx/defs.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/message_box.h"
#include "search/search.h"
#include "settings/settings_file.h"
#include "tests/support/testutil.h"
#include "tests/web/shell/loopback_server.h"

namespace {

using std::chrono::milliseconds;
// The time-out of the checks that can only end by it: short, so that the tests are quick.
const milliseconds kTimeOut{200};
// The bound of the checks that end by themselves (an answer, a closed connection): they return
// as soon as that comes, so it costs nothing and leaves a loaded machine time to spare.
const milliseconds kAmple{10000};
constexpr int64_t kNow = 1700000000;

struct Box {
  std::string message;
  std::string caption;
  long style;
};

std::string ok(const std::string& body) {
  return "HTTP/1.0 200 OK\r\n\r\n" + body;
}

std::string littleEndian(int64_t value) {
  std::string bytes;
  for (int i = 0; i < 8; ++i)
    bytes.push_back(static_cast<char>(static_cast<uint64_t>(value) >> (8 * i)));
  return bytes;
}

class UpdateCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    session_.settingsPath = dir_.file("wordlode2.ini");
    setMessageBoxHook([this](const wxString& message, const wxString& caption, long style) {
      boxes_.push_back({message.ToStdString(), caption.ToStdString(), style});
      return wxCANCEL;
    });
  }
  void TearDown() override { setMessageBoxHook({}); }

  void check(const std::string& host, int64_t now = kNow, milliseconds timeout = kAmple) {
    checkForUpdate(nullptr, session_, host, timeout, now);
  }
  std::string settingsFile() const { return testutil::readFile(session_.settingsPath); }
  void reset() {
    boxes_.clear();
    session_.lastUpdateNotice = 0;
    std::remove(session_.settingsPath.c_str());
  }

  testutil::TempDir dir_;
  Session session_;
  std::vector<Box> boxes_;
};

std::string notice(const std::string& version, const std::string& host) {
  return "Version " + version +
         " of the clue database is now available (you are running version " WORDLODE_VERSION
         ").  When you "
         "have a chance, you might want to download and install the latest version from http://" +
         host + "/clue";
}

TEST_F(UpdateCheck, NewerReleaseIsShownOnceAndTheTimeSaved) {
  struct Case {
    std::string body;
    const char* version;
  } cases[] = {
      {"3.1.6", "3.1.6"},
      {"3.2.0\n", "3.2.0"},
      {"4.0.0\r\n", "4.0.0"},
      {"3.1.10", "3.1.10"},
      {"4", "4.0.0"},
      // Nothing of the reply but the numbers read reaches the notice.
      {"3.1.6 <b>urgent</b>: get it from http://elsewhere.example/\n", "3.1.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    reset();
    LoopbackServer server({ok(c.body)});
    check(server.host());
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].message, notice(c.version, server.host()));
    EXPECT_EQ(boxes_[0].caption, "Update available");
    EXPECT_EQ(boxes_[0].style, wxOK | wxCANCEL | wxICON_WARNING);
    EXPECT_EQ(session_.lastUpdateNotice, kNow);
    std::string saved = settingsFile();
    ASSERT_EQ(saved.size(), kSettingsFileSize);
    EXPECT_EQ(saved.substr(0, 8), littleEndian(kNow));
  }
}

TEST_F(UpdateCheck, NoNoticeAndNothingSavedOtherwise) {
  struct Case {
    const char* what;
    std::string reply;
  } cases[] = {
      {"same release", ok(WORDLODE_VERSION "\n")},
      {"older patch", ok("3.0.9")},
      {"older major", ok("2.9.9")},
      {"error page", ok("<html><body>Service unavailable</body></html>")},
      {"empty body", ok("")},
      {"error status with a newer number", "HTTP/1.0 503 Busy\r\n\r\n3.2.0\n"},
      {"not HTTP", "4.0.0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    LoopbackServer server({c.reply});
    check(server.host());
    EXPECT_EQ(server.connections(), 1);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(session_.lastUpdateNotice, 0);
    EXPECT_EQ(settingsFile(), "");
  }
}

// Unreachable or silent servers end the check within its time-out, with no message.
TEST_F(UpdateCheck, SilentAndUnreachableServersShowNothing) {
  LoopbackServer silent({"", 0, true});
  LoopbackServer late({ok("3.1.6"), 2500});
  FullListener full;
  ASSERT_TRUE(full.full());
  for (const std::string& host : {silent.host(), late.host(), full.host(), closedPortHost(),
                                  std::string(WORDLODE_UPDATE_HOST)}) {
    SCOPED_TRACE(host);
    reset();
    check(host, kNow, kTimeOut);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(settingsFile(), "");
  }
  EXPECT_EQ(silent.connections(), 1);
}

TEST_F(UpdateCheck, AsksAgainOnlySevenDaysAfterANotice) {
  struct Case {
    const char* what;
    int64_t lastNotice;
    bool asks;
  } cases[] = {
      {"never noticed", 0, true},
      {"one second short of seven days", kNow - 604799, false},
      {"exactly seven days", kNow - 604800, true},
      {"long ago", kNow - 100000000, true},
      {"just now", kNow, false},
      {"in the future", kNow + 1000, false},
      {"far before 1970", std::numeric_limits<int64_t>::min(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    reset();
    session_.lastUpdateNotice = c.lastNotice;
    LoopbackServer server({ok("3.1.6")});
    check(server.host());
    EXPECT_EQ(server.connections(), c.asks ? 1 : 0);
    EXPECT_EQ(boxes_.size(), c.asks ? 1u : 0u);
    EXPECT_EQ(session_.lastUpdateNotice, c.asks ? kNow : c.lastNotice);
  }
}

// The saved time is what the next start reads: within seven days it makes no request.
TEST_F(UpdateCheck, NextStartReadsTheSavedTime) {
  LoopbackServer server({ok("3.1.6")});
  check(server.host());
  ASSERT_EQ(boxes_.size(), 1u);

  for (int64_t later : {kNow + 3600, kNow + 604799, kNow + 604800}) {
    SCOPED_TRACE(later - kNow);
    Session next;
    next.settingsPath = session_.settingsPath;
    loadSettings(next.settings, next.lastUpdateNotice, next.settingsPath);
    EXPECT_EQ(next.lastUpdateNotice, kNow);
    int before = server.connections();
    checkForUpdate(nullptr, next, server.host(), kAmple, later);
    EXPECT_EQ(server.connections() - before, later - kNow >= 604800 ? 1 : 0);
  }
}

}  // namespace
