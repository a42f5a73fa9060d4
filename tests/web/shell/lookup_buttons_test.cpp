#include "app/lookup_buttons.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/stdpaths.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/web_lookup.h"
#include "tests/support/testutil.h"

namespace {

// Three real buttons in a frame, installed as the window's lookup buttons, and a resources
// directory of our own holding "netdata".
class LookupButtons : public ::testing::Test {
 protected:
  void SetUp() override {
    oldAppName_ = wxTheApp->GetAppName();
    wxTheApp->SetAppName("wordlode");
    wxStandardPaths::Get().SetInstallPrefix(dir_.path());
    std::filesystem::create_directories(dir_.path() + "/share/wordlode");
    testutil::writeFile(dir_.path() + "/share/wordlode/netdata",
                        "netdata\n"
                        "1 0 2.5e3 BAD WOLF\n"
                        "0 0 0 NOBODY\n"
                        "1 1 -5 ZEBRA\n"
                        "0 1 1234567 sea lion\n");
    frame_ = new wxFrame(nullptr, wxID_ANY, "lookup buttons");
    buttons_.googleButton = new wxButton(frame_, 635, "Google");
    buttons_.wikipediaButton = new wxButton(frame_, 636, "Wikipedia");
    buttons_.onelookButton = new wxButton(frame_, 637, "Onelook");
    for (wxButton* b : {buttons_.googleButton, buttons_.wikipediaButton, buttons_.onelookButton}) {
      b->Disable();
    }
  }
  void TearDown() override {
    frame_->Destroy();
    wxStandardPaths::Get().SetInstallPrefix("");
    wxTheApp->SetAppName(oldAppName_);
  }

  testutil::TempDir dir_;
  wxFrame* frame_ = nullptr;
  ::LookupButtons buttons_;
  wxString oldAppName_;
};

TEST_F(LookupButtons, HitFileIsInTheResourcesDirectory) {
  EXPECT_EQ(netdataPath(), dir_.path() + "/share/wordlode/netdata");
}

TEST_F(LookupButtons, EnabledAndLabelledPerQuery) {
  struct Case {
    const char* text;
    const char* google;
    bool wikipedia;
    bool onelook;
  } cases[] = {
      {"BAD WOLF", "Google (2.5K hits)", false, true},
      {"sea lion", "Google (1234.57K hits)", true, false},
      {"maned : horse", "Google", false, false},  // not looked up
      {"ZEBRA", "Google", true, true},            // negative count: no number shown
      {"NOBODY", "Google (0K hits)", false, false},
      {"BAD WOLF", "Google (2.5K hits)", false, true},
      {"H?LLO", "Google", false, false},
      {"sea lion", "Google (1234.57K hits)", true, false},
      {"SEA LION", "Google", false, false},  // not in the file: letter case counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    updateLookupButtons(buttons_, c.text);
    EXPECT_TRUE(buttons_.googleButton->IsEnabled());
    EXPECT_EQ(buttons_.googleButton->GetLabel().ToStdString(), c.google);
    EXPECT_EQ(buttons_.wikipediaButton->IsEnabled(), c.wikipedia);
    EXPECT_EQ(buttons_.onelookButton->IsEnabled(), c.onelook);
  }
}

// Without a hit-count file nothing is known of any text: every query leaves the three buttons
// enabled, Google with its plain label, and a file put back answers again.
TEST_F(LookupButtons, NoHitFileEnablesAllThreeForEveryQuery) {
  const std::string path = netdataPath();
  const std::string counts = testutil::readFile(path);
  ASSERT_EQ(std::remove(path.c_str()), 0);
  for (const char* text : {"BAD WOLF", "sea lion", "maned : horse", "H?LLO", "NOWHERE", ""}) {
    SCOPED_TRACE(text);
    updateLookupButtons(buttons_, text);
    EXPECT_TRUE(buttons_.googleButton->IsEnabled());
    EXPECT_EQ(buttons_.googleButton->GetLabel().ToStdString(), "Google");
    EXPECT_TRUE(buttons_.wikipediaButton->IsEnabled());
    EXPECT_TRUE(buttons_.onelookButton->IsEnabled());
  }
  testutil::writeFile(path, counts);
  updateLookupButtons(buttons_, "BAD WOLF");
  EXPECT_EQ(buttons_.googleButton->GetLabel().ToStdString(), "Google (2.5K hits)");
  EXPECT_FALSE(buttons_.wikipediaButton->IsEnabled());
  EXPECT_TRUE(buttons_.onelookButton->IsEnabled());
}

// A stand-in for the desktop's opener on PATH records its arguments: the address of the last
// query arrives whole, as the only argument, and nothing typed is run.
TEST(OpenWebLookup, StartsTheOpenerWithTheAddressAsOneArgument) {
  testutil::TempDir dir;
  const std::string out = dir.file("args");
  const std::string opener = dir.file("xdg-open");
  testutil::writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + out +
                                  ".tmp' && mv '" + out + ".tmp' '" + out + "'\n");
  ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath ? oldPath : "";
  setenv("PATH", (dir.path() + ":" + savedPath).c_str(), 1);
  const std::string currentQuery = "O#T & 'x' $(touch " + dir.file("pwned") + ") ; y: z";

  struct Case {
    WebService service;
    const char* address;
  } cases[] = {
      {WebService::google, "https://www.google.com/search?q=O%23T+%26+%27x%27+%24%28touch+%2F"},
      {WebService::wikipedia, "https://en.wikipedia.org/wiki/Special:Search?search=O%23T_%26_"},
      {WebService::onelook, "https://www.onelook.com/?w=O%23T+%26+%27x%27"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    std::remove(out.c_str());
    openWebLookup(c.service, currentQuery);
    std::string args;
    for (int i = 0; i < 100 && args.empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      args = testutil::readFile(out);
    }
    ASSERT_EQ(args.rfind("1\n", 0), 0u) << args;
    std::string address = args.substr(2, args.size() - 3);
    EXPECT_EQ(address, webLookupAddress(c.service, currentQuery));
    EXPECT_EQ(address.rfind(c.address, 0), 0u) << address;
  }
  EXPECT_FALSE(std::filesystem::exists(dir.file("pwned")));

  setenv("PATH", savedPath.c_str(), 1);
}

}  // namespace
