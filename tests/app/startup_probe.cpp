#include "tests/app/startup_probe.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "app/my_text_ctrl.h"
#include "app/window_refs.h"
#include "search/search.h"
#include "settings/user_settings.h"

StartupProbe& startupProbe() {
  static StartupProbe probe;
  return probe;
}

namespace windowtest {

void probeStartupAtUpdateCheck(wxWindow* window) {
  StartupProbe& probe = startupProbe();
  auto* frame = static_cast<wxFrame*>(window);
  probe.called = true;
  probe.frameShown = frame->IsShown();
  probe.menuBarAttached = frame->GetMenuBar() != nullptr;
  probe.publishersMenuEmpty = publishersMenu && publishersMenu->GetMenuItemCount() == 0;
  std::error_code ec;
  probe.settingsFileWritten = std::filesystem::exists(kSettingsFileName, ec);
  probe.settingsFileSize = std::filesystem::file_size(kSettingsFileName, ec);
  probe.entriesLoaded = appSession().db.keyCount();
  probe.resultAreaEmpty = resultCtrl && resultCtrl->IsEmpty();
}

void probeEntryLine() {
  StartupProbe::Entry& entry = startupProbe().entry;
  entry.value = entryCtrl->GetValue();
  entry.insertionPoint = entryCtrl->GetInsertionPoint();
  entryCtrl->GetSelection(&entry.selectionFrom, &entry.selectionTo);
  entry.foreground = entryCtrl->GetForegroundColour();
  entry.background = entryCtrl->GetBackgroundColour();
  entry.focused = wxWindow::FindFocus() == entryCtrl;
  entry.buttonsEnabled[0] = googleButton->IsEnabled();
  entry.buttonsEnabled[1] = wikipediaButton->IsEnabled();
  entry.buttonsEnabled[2] = onelookButton->IsEnabled();
  entry.resultAreaEmpty = resultCtrl->IsEmpty();
}

}  // namespace windowtest
