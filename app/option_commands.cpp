#include "app/option_commands.h"

#include <wx/menu.h>

#include <algorithm>

#include "app/command_ids.h"
#include "app/menus.h"
#include "app/publishers_menu.h"
#include "app/window_refs.h"
#include "search/search.h"

namespace {

UserSettings& settings() {
  return appSession().settings;
}

void apply() {
  applySettings(appSession());
}

Flag* columnFlag(UserSettings& s, int id) {
  switch (id) {
    case idShowUsage:
      return &s.showUsage;
    case idShowTotalUsage:
      return &s.showTotalUsage;
    case idShowDifficulty:
      return &s.showDifficulty;
    case idShowPublisher:
      return &s.showPublisher;
    case idShowYear:
      return &s.showYear;
    case idShowTrickiness:
      return &s.showTrickiness;
    case idShowClue:
      return &s.showClue;
    default:
      return nullptr;
  }
}

int32_t sortKeyOfItem(int id) {
  switch (id) {
    case idSortFrequency:
      return Frequency;
    case idSortDifficulty:
      return Difficulty;
    case idSortTrickiness:
      return Trickiness;
    case idSortAlphabetic:
      return Alphabetic;
    case idSortRecency:
      return Recency;
    default:
      return PublisherName;
  }
}

void setAllColumns(UserSettings& s, bool on) {
  for (int id = idShowUsage; id <= idShowClue; ++id) *columnFlag(s, id) = on;
}

}  // namespace

void moveSortKeyToFront(UserSettings& s, int32_t key) {
  int32_t* order = s.sortOrder;
  if (order[0] == key) return;
  int32_t* found = std::find(order + 1, order + 6, key);
  // Without the key the whole list moves down and its last entry drops out.
  if (found == order + 6) found = order + 5;
  std::copy_backward(order, found, found + 1);
  order[0] = key;
}

void sortKeyCommand(int id, bool checked) {
  if (!checked) return;
  moveSortKeyToFront(settings(), sortKeyOfItem(id));
  apply();
}

void sortSwitchCommand(int id, bool checked) {
  UserSettings& s = settings();
  if (id == idRareFirst) s.rareFirst = checked;
  if (id == idTrickyFirst) s.trickyFirst = checked;
  if (id == idRecentFirst) s.recentFirst = checked;
  apply();
}

void difficultyCommand(int id, bool checked) {
  if (!checked) return;
  settings().targetDay = id - (idMonday - 1);
  apply();
}

void columnCommand(int id, bool checked) {
  if (Flag* flag = columnFlag(settings(), id)) *flag = checked;
  apply();
}

void columnPresetCommand(int id) {
  UserSettings& s = settings();
  setAllColumns(s, id == idSelectAllColumns);
  if (id == idTotalOnly) s.showTotalUsage = true;
  setColumnMarks(s);
  apply();
}

void clueLimitCommand(int id, bool checked) {
  UserSettings& s = settings();
  if (checked) {
    static constexpr int32_t kLimits[] = {25, 50, 100, -1};
    s.maxCluesPerWord = kLimits[id - idLimit25];
  }
  // Choosing the checked item unchecks it in the menu; the marks always follow the value.
  setClueLimitMarks(s);
  apply();
}

void recencyCommand(int id, bool checked) {
  UserSettings& s = settings();
  if (checked) {
    static constexpr int32_t kYears[] = {2015, 2010, 2005, 2000, 1};
    s.minYear = kYears[id - idSince2015];
  }
  setRecencyMarks(s);
  apply();
}

void displaySwitchCommand(int id, bool checked) {
  UserSettings& s = settings();
  if (id == idHideThemeEntries) s.hideThemeEntries = checked;
  if (id == idShowThemeConflicts) s.showThemeConflicts = checked;
  if (id == idPunsOnly) s.punsOnly = checked;
  apply();
}

void fontSizeCommand(int id) {
  settings().fontSize += id == idBiggerFont ? 2 : -2;
  apply();
}

void resetDefaultsCommand() {
  UserSettings& s = settings();
  const UserSettings defaults = defaultSettings();
  std::copy(std::begin(defaults.sortOrder), std::end(defaults.sortOrder), s.sortOrder);
  s.rareFirst = true;
  s.recentFirst = true;
  s.trickyFirst = true;
  s.maxCluesPerWord = -1;
  s.minYear = 1;
  s.targetDay = 4;
  sortingMenu->Check(idSortDifficulty, true);
  difficultyMenu->Check(idThursday, true);

  setAllColumns(s, true);
  setColumnMarks(s);

  selectAllPresentPublishers();

  s.hideThemeEntries = false;
  s.showThemeConflicts = false;
  s.punsOnly = false;
  setDisplaySwitchMarks(s);

  setSortingMarks(s);
  setClueLimitMarks(s);
  setRecencyMarks(s);
  apply();
}
