#include "app/startup.h"

#include <unistd.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "app/message_box.h"
#include "app/my_frame.h"
#include "app/text_encoding.h"
#include "app/update_check.h"
#include "db/database_files.h"
#include "search/search.h"
#include "settings/settings_file.h"

namespace {

// The icon installed with the program (share/icons/hicolor/48x48/apps/wordlode.png).
void setAppIcon(wxFrame* frame) {
  const wxString path =
      wxStandardPaths::Get().GetInstallPrefix() + "/share/icons/hicolor/48x48/apps/wordlode.png";
  if (!wxFileName::FileExists(path)) return;
  wxLogNull quiet;
  wxIcon icon;
  if (icon.LoadFile(path, wxBITMAP_TYPE_PNG)) frame->SetIcon(icon);
}

}  // namespace

void prepareApplication(wxApp& app) {
  std::setlocale(LC_ALL, "");
  // strtod and printf follow LC_NUMERIC: a decimal comma would cut "2.5e3" in the hit-count
  // file to 2 and print labels the tests and the file format do not expect.
  std::setlocale(LC_NUMERIC, "C");
  app.SetAppName("wordlode");
  auto& paths = static_cast<wxStandardPaths&>(wxStandardPaths::Get());
  if (paths.GetExecutablePath().rfind("/bin/") == wxString::npos) {
    paths.SetInstallPrefix(WORDLODE_INSTALL_PREFIX);
  }
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
}

void logReadFaults(ClueDatabase& db, const std::string& dataPath) {
  db.onReadFault([dataPath](const LoadStatus& fault) {
    std::string text = readFaultLine(fault, "wordlode", dataPath);
    text.pop_back();  // the log adds its own line end
    wxString line = wxString::FromUTF8(text);
    if (line.empty()) line = wxString::From8BitData(text.c_str());
    // Once the running command is over, after the listing the problem may have cut short.
    wxTheApp->CallAfter([line] { wxLogMessage("%s", line); });
  });
}

std::string failedSaveLine(const std::string& path, int error) {
  std::string where = path;
  if (where.empty() || where[0] != '/') {
    const std::unique_ptr<char, decltype(&std::free)> cwd(getcwd(nullptr, 0), &std::free);
    if (cwd) where = std::string(cwd.get()) + "/" + where;
  }
  return "wordlode: cannot save the settings in " + where + ": " + std::strerror(error);
}

void logFailedSaves(MyFrame& frame, int earlier) {
  Session& session = frame.session();
  session.onSaveFailed = [target = &frame, said = false](int error) mutable {
    if (said) return;
    said = true;
    const wxString line = toWx(failedSaveLine(target->session().settingsPath, error));
    // Once the command is over: the toolkit runs the call after the idle turns that write the
    // rest of a long listing, so the line comes below it.
    target->CallAfter([line] { wxLogMessage("%s", line); });
  };
  if (earlier != 0) session.onSaveFailed(earlier);
}

void reportLoadFailure(wxWindow* parent, const LoadStatus& status) {
  const std::string line = loadFailureLine(status, "wordlode");
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
  // The cause and, after an empty line, the hint; the box needs no line end of its own.
  std::string hint = loadFailureHint("wordlode");
  hint.pop_back();
  const std::string text = line + "\n" + hint;
  showMessageBox(parent, toWx(text), "wordlode", wxOK | wxICON_ERROR);
}

MyFrame* startUp(const StartupOptions& options) {
  auto loaded = std::make_unique<Session>();
  loadSettings(loaded->settings, loaded->lastUpdateNotice, loaded->settingsPath);
  // No window yet to say it in: a failure here waits for the frame.
  int startFailure = 0;
  loaded->onSaveFailed = [&startFailure](int error) { startFailure = error; };
  applySettings(*loaded);

  auto* frame =
      new MyFrame(std::move(loaded), nullptr, "Clue database", wxPoint(50, 50), wxSize(700, 550));
  Session& session = frame->session();
  logFailedSaves(*frame, startFailure);
  frame->SetSizeHints(500, 400, -1, -1, -1, -1);
  frame->buildMenus();
  setAppIcon(frame);
  frame->Show(true);

  if (options.updateCheck) {
    options.updateCheck(*frame);
  } else {
    checkForUpdate(frame, session);
  }

  wxBeginBusyCursor();
  // The one conversion of the directory to the bytes of a path.
  const std::string dataDir = pathBytes(options.dataDir.ToStdWstring());
  const LoadStatus status = loadDatabase(session.db, dataDir);
  if (!status.ok()) {
    wxEndBusyCursor();
    reportLoadFailure(frame, status);
    // Ends at once: nothing is half done that exit handlers could finish.
    std::_Exit(EXIT_FAILURE);
  }
  logReadFaults(session.db, dataFilePath(dataDir, "cluedata"));
  frame->fillPublishersMenu();
  wxEndBusyCursor();
  return frame;
}
