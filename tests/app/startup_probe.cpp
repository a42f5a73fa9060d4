#include "tests/app/startup_probe.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <filesystem>

#include "app/my_frame.h"
#include "app/my_panel.h"
#include "app/my_text_ctrl.h"
#include "search/search.h"
#include "settings/user_settings.h"

StartupProbe& startupProbe() {
  static StartupProbe probe;
  return probe;
}

namespace windowtest {

void probeStartupAtUpdateCheck(MyFrame& frame) {
  StartupProbe& probe = startupProbe();
  probe.called = true;
  probe.frameShown = frame.IsShown();
  probe.menuBarAttached = frame.GetMenuBar() != nullptr;
  wxMenu* publishersMenu = frame.menus().publishersMenu;
  // A null menu is recorded as false, just like a menu that already has items.
  probe.publishersMenuEmpty = publishersMenu && publishersMenu->GetMenuItemCount() == 0;
  // With an error_code neither call throws: for a missing file, exists gives false and file_size
  // gives the largest uintmax_t, so start-up goes on.
  std::error_code ec;
  probe.settingsFileWritten = std::filesystem::exists(kSettingsFileName, ec);
  probe.settingsFileSize = std::filesystem::file_size(kSettingsFileName, ec);
  probe.entriesLoaded = frame.session().db.keyCount();
  probe.resultAreaEmpty = frame.panel().resultCtrl->IsEmpty();
}

void probeEntryLine(MyFrame& frame) {
  const ThemeGroupIndex& groups = frame.session().db.themeGroups();
  startupProbe().themeGroupsOnFirstNeed = groups.readsOnFirstNeed();
  startupProbe().themeGroupPairsRead = groups.pairsRead();
  StartupProbe::Entry& entry = startupProbe().entry;
  const MyPanel& panel = frame.panel();
  MyTextCtrl* entryCtrl = panel.entryCtrl;
  entry.value = entryCtrl->GetValue();
  entry.insertionPoint = entryCtrl->GetInsertionPoint();
  entryCtrl->GetSelection(&entry.selectionFrom, &entry.selectionTo);
  entry.foreground = entryCtrl->GetForegroundColour();
  entry.background = entryCtrl->GetBackgroundColour();
  entry.focused = wxWindow::FindFocus() == entryCtrl;
  entry.buttonsEnabled[0] = panel.googleButton->IsEnabled();
  entry.buttonsEnabled[1] = panel.wikipediaButton->IsEnabled();
  entry.buttonsEnabled[2] = panel.onelookButton->IsEnabled();
  entry.resultAreaEmpty = panel.resultCtrl->IsEmpty();
}

}  // namespace windowtest
