/*
 * Translates a chosen menu item into a change of the session's settings. A command maps the item
 * id to a field or value, by a switch, by arithmetic or by a table indexed with the distance from
 * the group's first id, so the order of ids within a group matters. Marks the toolkit has not
 * already set are then redrawn from the settings. applySettings comes last, so that it sees the
 * finished state.
 */
#include "app/option_commands.h"

#include <wx/menu.h>

#include <algorithm>

#include "app/command_ids.h"
#include "app/font_size.h"
#include "app/menus.h"
#include "app/publishers_menu.h"
#include "search/search.h"

namespace {

// Gives the address of the flag so that callers can write through it, or null for a foreign id.
// setAllColumns dereferences the result untested, so each id from idShowUsage to idShowClue needs
// a case here.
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

// The default stands for the publisher item, but would also catch an unknown id.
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

// For A B C D E F and key C, the entries before C move one place right and C goes in front: C A B
// D E F. With an unknown key G the result is G A B C D E.
void moveSortKeyToFront(UserSettings& s, int32_t key) {
  int32_t* order = s.sortOrder;
  if (order[0] == key) return;
  int32_t* found = std::find(order + 1, order + 6, key);
  // Without the key the whole list moves down and its last entry drops out.
  if (found == order + 6) found = order + 5;
  // The ranges overlap with the target to the right, so the copy has to run from the back.
  std::copy_backward(order, found, found + 1);
  order[0] = key;
}

void sortKeyCommand(Session& session, int id, bool checked) {
  // Only the item that becomes checked carries the new choice.
  if (!checked) return;
  moveSortKeyToFront(session.settings, sortKeyOfItem(id));
  applySettings(session);
}

void sortSwitchCommand(Session& session, int id, bool checked) {
  UserSettings& s = session.settings;
  if (id == idRareFirst) s.rareFirst = checked;
  if (id == idTrickyFirst) s.trickyFirst = checked;
  if (id == idRecentFirst) s.recentFirst = checked;
  applySettings(session);
}

void difficultyCommand(Session& session, int id, bool checked) {
  if (!checked) return;
  // Days count from 1: idMonday gives 1 and idMonday + 3 gives 4, the value Reset Defaults pairs
  // with idThursday.
  session.settings.targetDay = id - (idMonday - 1);
  applySettings(session);
}

void columnCommand(Session& session, int id, bool checked) {
  if (Flag* flag = columnFlag(session.settings, id)) *flag = checked;
  applySettings(session);
}

void columnPresetCommand(Session& session, wxMenu& displayMenu, int id) {
  UserSettings& s = session.settings;
  // Any preset other than "select all" clears every column first; "total only" then turns its
  // single column back on.
  setAllColumns(s, id == idSelectAllColumns);
  if (id == idTotalOnly) s.showTotalUsage = true;
  setColumnMarks(displayMenu, s);
  applySettings(session);
}

void clueLimitCommand(Session& session, wxMenu& displayMenu, int id, bool checked) {
  UserSettings& s = session.settings;
  if (checked) {
    static constexpr int32_t kLimits[] = {25, 50, 100, -1};
    // The table follows the item order: idLimit25 + 2 gives 100, and the last item gives -1 for no
    // limit.
    s.maxCluesPerWord = kLimits[id - idLimit25];
  }
  // Choosing the checked item unchecks it in the menu; the marks always follow the value.
  setClueLimitMarks(displayMenu, s);
  applySettings(session);
}

void recencyCommand(Session& session, wxMenu& displayMenu, int id, bool checked) {
  UserSettings& s = session.settings;
  if (checked) {
    static constexpr int32_t kYears[] = {2015, 2010, 2005, 2000, 1};
    // For example, idSince2015 + 2 gives 2005. When the event reports an unchecked item, the year
    // stays and the line below restores its mark.
    s.minYear = kYears[id - idSince2015];
  }
  setRecencyMarks(displayMenu, s);
  applySettings(session);
}

void displaySwitchCommand(Session& session, int id, bool checked) {
  UserSettings& s = session.settings;
  if (id == idHideThemeEntries) s.hideThemeEntries = checked;
  if (id == idShowThemeConflicts) s.showThemeConflicts = checked;
  if (id == idPunsOnly) s.punsOnly = checked;
  applySettings(session);
}

void fontSizeCommand(Session& session, int id) {
  int32_t& size = session.settings.fontSize;
  size = steppedFontSize(size, id == idBiggerFont ? 2 : -2);
  applySettings(session);
}

// Leaves font size, publisher colours and favourites as they are. All fields and marks are set
// before the single applySettings at the end, so the query does not run on a half-reset state.
void resetDefaultsCommand(Session& session, const Menus& menus, PublishersMenu& publishers) {
  UserSettings& s = session.settings;
  const UserSettings defaults = defaultSettings();
  std::copy(std::begin(defaults.sortOrder), std::end(defaults.sortOrder), s.sortOrder);
  s.rareFirst = true;
  s.recentFirst = true;
  s.trickyFirst = true;
  s.maxCluesPerWord = -1;
  s.minYear = 1;
  s.targetDay = 4;
  menus.sortingMenu->Check(idSortDifficulty, true);
  menus.difficultyMenu->Check(idThursday, true);

  setAllColumns(s, true);
  setColumnMarks(*menus.displayMenu, s);

  publishers.selectAllPresent(s);

  s.hideThemeEntries = false;
  s.showThemeConflicts = false;
  s.punsOnly = false;
  setDisplaySwitchMarks(*menus.displayMenu, s);

  setSortingMarks(*menus.sortingMenu, s);
  setClueLimitMarks(*menus.displayMenu, s);
  setRecencyMarks(*menus.displayMenu, s);
  applySettings(session);
}
