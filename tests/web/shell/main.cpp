// The toolkit is started once for all tests of this program (they need a display: run them
// under Xvfb), then GoogleTest runs them on the main thread.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>

namespace {
class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
}  // namespace

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!wxEntryStart(argc, argv)) {
    std::fprintf(stderr, "cannot start the window toolkit (is there a display?)\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  int result = RUN_ALL_TESTS();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
