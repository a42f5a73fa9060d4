// The window tests run inside the program's own event loop: the frame is built by the program's
// start-up code on a small database in a scratch directory (which is also the current
// directory, so the settings file lands there), the test cases run once the loop has started,
// then the frame is closed with the Exit command and the program ends with the result.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/command_ids.h"
#include "app/my_frame.h"
#include "app/startup.h"
#include "search/search.h"
#include "settings/user_settings.h"
#include "tests/app/startup_probe.h"
#include "tests/app/window_helpers.h"
#include "tests/support/testutil.h"

namespace {

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line) << "wxWidgets assertion in " << func.utf8_str() << ": "
                                        << cond.utf8_str() << " " << msg.utf8_str();
}

class WindowTestApp : public wxApp {
 public:
  bool OnInit() override {
    prepareApplication(*this);
    wxSetAssertHandler(failOnAssert);
    scratch_ = std::make_unique<testutil::TempDir>();
    const std::string dataDir = scratch_->file("db");
    std::filesystem::create_directory(dataDir);
    const EncodedDatabase files =
        encodeDatabase(layoutDatabase(windowtest::testRecords(), LayoutOptions{4}));
    if (!writeDatabaseFiles(dataDir, files)) return false;
    testutil::writeFile(scratch_->file("longs"), encodeThemeGroups({{}, {"LION", "HORSE"}}));
    if (chdir(scratch_->path().c_str()) != 0) return false;

    StartupOptions options;
    options.dataDir = wxString::FromUTF8(dataDir);
    options.updateCheck = &windowtest::probeStartupAtUpdateCheck;
    startupProbe().dataDir = options.dataDir;
    frame_ = startUp(options);
    windowtest::probeEntryLine(*frame_);
    CallAfter(&WindowTestApp::runTests);
    return true;
  }

  int OnRun() override {
    wxApp::OnRun();
    return exitCode_;
  }

 private:
  void runTests() {
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    int passed = unit.successful_test_count();
    int failed = unit.failed_test_count();

    // Windows the tests made for themselves go first, so the main frame is the last one.
    for (wxWindow* window : wxTopLevelWindows) {
      if (window != frame_) window->Destroy();
    }
    // Exit closes the frame with force; the toolkit then ends the loop.
    wxCommandEvent exit(wxEVT_MENU, idExit);
    frame_->GetEventHandler()->ProcessEvent(exit);
    if (IsScheduledForDestruction(frame_)) {
      ++passed;
    } else {
      ++failed;
      std::printf("FAILED: the Exit command did not close the main frame\n");
      frame_->Destroy();
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    exitCode_ = result != 0 || failed != 0 ? 1 : 0;
  }

  std::unique_ptr<testutil::TempDir> scratch_;
  MyFrame* frame_ = nullptr;
  int exitCode_ = 1;
};

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(WindowTestApp);

int main(int argc, char** argv) {
  // The locale the environment names, C.UTF-8 when it names none. ctest runs the program under
  // C.UTF-8 and under C: the window must show the same texts in both.
  setenv("LC_ALL", "C.UTF-8", 0);
  testing::InitGoogleTest(&argc, argv);
  return wxEntry(argc, argv);
}
