#include "app/option_commands.h"

#include <wx/menu.h>

#include <algorithm>
#include <iterator>

#include "app/command_ids.h"
#include "app/font_size.h"
#include "app/menus.h"
#include "app/publishers_menu.h"
#include "search/search.h"
#include "settings/settings_edits.h"

namespace {

// The Display menu's column items, in the order of ListingColumn.
constexpr int kColumnItems[kListingColumnCount] = {
    idShowUsage, idShowTotalUsage, idShowDifficulty, idShowPublisher,
    idShowYear,  idShowTrickiness, idShowClue};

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

}  // namespace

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
  const int* item = std::find(std::begin(kColumnItems), std::end(kColumnItems), id);
  if (item != std::end(kColumnItems)) {
    columnFlag(session.settings, static_cast<ListingColumn>(item - kColumnItems)) = checked;
  }
  applySettings(session);
}

void columnPresetCommand(Session& session, wxMenu& displayMenu, int id) {
  UserSettings& s = session.settings;
  if (id == idSelectAllColumns) {
    showOnlyColumns(s, allColumns());
  } else if (id == idTotalOnly) {
    showOnlyColumns(s, {ListingColumn::TotalUsage});
  } else {
    showOnlyColumns(s, {});
  }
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
    setSinceYear(s, kSinceYears[id - idSince2015]);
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

  showOnlyColumns(s, allColumns());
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
