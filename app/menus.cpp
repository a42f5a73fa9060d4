#include "app/menus.h"

#include <wx/menu.h>

#include "app/command_ids.h"

namespace {

struct MenuItemDef {
  int id;
  const char* label;  // with "\t" and the accelerator where there is one
  const char* help;
  wxItemKind kind;
};

constexpr int kSeparator = 0;

void appendItems(wxMenu* menu, std::initializer_list<MenuItemDef> items) {
  for (const MenuItemDef& item : items) {
    if (item.id == kSeparator) {
      menu->AppendSeparator();
    } else {
      menu->Append(item.id, item.label, item.help, item.kind);
    }
  }
}

wxMenu* buildFileMenu() {
  auto* menu = new wxMenu;
  appendItems(menu,
              {
                  {idResetDefaults, "&Reset Defaults\tAlt-R", "Reset all defaults", wxITEM_NORMAL},
                  {idInputFormat, "&Input format\tAlt-I", "Input format", wxITEM_NORMAL},
                  {idAbout, "&About\tAlt-A", "About", wxITEM_NORMAL},
                  {kSeparator, "", "", wxITEM_SEPARATOR},
                  {idExit, "E&xit\tAlt-X", "Quit", wxITEM_NORMAL},
              });
  return menu;
}

wxMenu* buildSortingMenu() {
  auto* menu = new wxMenu;
  appendItems(menu, {
                        {idSortFrequency, "Frequency", "Sort by frequency first", wxITEM_RADIO},
                        {idSortTrickiness, "Trickiness", "Sort by trickiness first", wxITEM_RADIO},
                        {idSortDifficulty, "Difficulty", "Sort by difficulty first", wxITEM_RADIO},
                        {idSortAlphabetic, "Alphabetic", "Sort alphabetically", wxITEM_RADIO},
                        {idSortRecency, "Recency of use", "Sort by recency of use", wxITEM_RADIO},
                        {idSortPublisher, "Publisher name", "Sort by publisher name", wxITEM_RADIO},
                        {kSeparator, "", "", wxITEM_SEPARATOR},
                        {idRareFirst, "Rare first", "Rare clues first", wxITEM_CHECK},
                        {idTrickyFirst, "Tricky first", "Tricky clues first", wxITEM_CHECK},
                        {idRecentFirst, "Recent first", "Recently used clues first", wxITEM_CHECK},
                    });
  return menu;
}

wxMenu* buildDifficultyMenu() {
  auto* menu = new wxMenu;
  appendItems(menu, {
                        {idMonday, "Monday", "Target Monday difficulty", wxITEM_RADIO},
                        {idTuesday, "Tuesday", "Target Tuesday difficulty", wxITEM_RADIO},
                        {idWednesday, "Wednesday", "Target Wednesday difficulty", wxITEM_RADIO},
                        {idThursday, "Thursday", "Target Thursday difficulty", wxITEM_RADIO},
                        {idFriday, "Friday", "Target Friday difficulty", wxITEM_RADIO},
                        {idSaturday, "Saturday", "Target Saturday difficulty", wxITEM_RADIO},
                    });
  return menu;
}

wxMenu* buildDisplayMenu() {
  auto* menu = new wxMenu;
  appendItems(
      menu,
      {
          {idShowUsage, "Usage", "Display usage count", wxITEM_CHECK},
          {idShowTotalUsage, "Total usage", "Display total usage count", wxITEM_CHECK},
          {idShowDifficulty, "Difficulty", "Display difficulty", wxITEM_CHECK},
          {idShowTrickiness, "Trickiness", "Display trickiness", wxITEM_CHECK},
          {idShowPublisher, "Publisher", "Display publisher", wxITEM_CHECK},
          {idShowYear, "Year", "Display year of last use", wxITEM_CHECK},
          {idShowClue, "Clue", "Display clue", wxITEM_CHECK},
          {kSeparator, "", "", wxITEM_SEPARATOR},
          {idSelectAllColumns, "Select all", "Display all information", wxITEM_NORMAL},
          {idTotalOnly, "Total only", "Display entry and total only", wxITEM_NORMAL},
          {idClearAllColumns, "Clear all", "Display entry only", wxITEM_NORMAL},
          {kSeparator, "", "", wxITEM_SEPARATOR},
          {idLimit25, "25 clues", "Show up to 25 clues per word", wxITEM_CHECK},
          {idLimit50, "50 clues", "Show up to 50 clues per word", wxITEM_CHECK},
          {idLimit100, "100 clues", "Show up to 100 clues per word", wxITEM_CHECK},
          {idNoLimit, "No limit", "Show all clues", wxITEM_CHECK},
          {kSeparator, "", "", wxITEM_SEPARATOR},
          {idSince2015, "2015 and later", "Show only clues from 2015 and later", wxITEM_CHECK},
          {idSince2010, "2010 and later", "Show only clues from 2010 and later", wxITEM_CHECK},
          {idSince2005, "2005 and later", "Show only clues from 2005 and later", wxITEM_CHECK},
          {idSince2000, "2000 and later", "Show only clues from 2000 and later", wxITEM_CHECK},
          {idAnyYear, "all clues", "Show clues of any recency", wxITEM_CHECK},
          {kSeparator, "", "", wxITEM_SEPARATOR},
          {idHideThemeEntries, "&Hide theme entries\tCtrl-H", "Hide theme entries", wxITEM_CHECK},
          {idShowThemeConflicts, "&show Theme conflicts\tCtrl-T", "Show theme conflicts",
           wxITEM_CHECK},
          {idPunsOnly, "&show Puns only\tCtrl-P", "Show only punny clues", wxITEM_CHECK},
          {kSeparator, "", "", wxITEM_SEPARATOR},
          {idSmallerFont, "Smaller font", "Make font smaller", wxITEM_NORMAL},
          {idBiggerFont, "Bigger font", "Make font bigger", wxITEM_NORMAL},
      });
  return menu;
}

wxMenu* buildToolsMenu() {
  auto* menu = new wxMenu;
  // A wide label: the ellipsis is the same in every locale.
  menu->Append(idCheckPuzzle, L"Check puzzle\u2026", "Check a puzzle's clues against the database",
               wxITEM_NORMAL);
  return menu;
}

}  // namespace

int sortKeyItem(int32_t key) {
  switch (key) {
    case Difficulty:
      return idSortDifficulty;
    case Frequency:
      return idSortFrequency;
    case Alphabetic:
      return idSortAlphabetic;
    case Recency:
      return idSortRecency;
    case PublisherName:
      return idSortPublisher;
    case Trickiness:
      return idSortTrickiness;
    default:
      return 0;
  }
}

void setSortingMarks(wxMenu& sortingMenu, const UserSettings& settings) {
  if (const int item = sortKeyItem(settings.sortOrder[0])) sortingMenu.Check(item, true);
  sortingMenu.Check(idRareFirst, settings.rareFirst);
  sortingMenu.Check(idTrickyFirst, settings.trickyFirst);
  sortingMenu.Check(idRecentFirst, settings.recentFirst);
}

void setDifficultyMark(wxMenu& difficultyMenu, const UserSettings& settings) {
  if (settings.targetDay >= 1 && settings.targetDay <= 6) {
    difficultyMenu.Check(idMonday - 1 + settings.targetDay, true);
  }
}

void setColumnMarks(wxMenu& displayMenu, const UserSettings& settings) {
  displayMenu.Check(idShowUsage, settings.showUsage);
  displayMenu.Check(idShowTotalUsage, settings.showTotalUsage);
  displayMenu.Check(idShowDifficulty, settings.showDifficulty);
  displayMenu.Check(idShowTrickiness, settings.showTrickiness);
  displayMenu.Check(idShowPublisher, settings.showPublisher);
  displayMenu.Check(idShowYear, settings.showYear);
  displayMenu.Check(idShowClue, settings.showClue);
}

void setClueLimitMarks(wxMenu& displayMenu, const UserSettings& settings) {
  const int32_t limit = settings.maxCluesPerWord;
  displayMenu.Check(idLimit25, limit == 25);
  displayMenu.Check(idLimit50, limit == 50);
  displayMenu.Check(idLimit100, limit == 100);
  displayMenu.Check(idNoLimit, limit < 0);
}

void setRecencyMarks(wxMenu& displayMenu, const UserSettings& settings) {
  const int32_t year = settings.minYear;
  displayMenu.Check(idSince2015, year == 2015);
  displayMenu.Check(idSince2010, year == 2010);
  displayMenu.Check(idSince2005, year == 2005);
  displayMenu.Check(idSince2000, year == 2000);
  displayMenu.Check(idAnyYear, year == 1);
}

void setDisplaySwitchMarks(wxMenu& displayMenu, const UserSettings& settings) {
  displayMenu.Check(idHideThemeEntries, settings.hideThemeEntries);
  displayMenu.Check(idShowThemeConflicts, settings.showThemeConflicts);
  displayMenu.Check(idPunsOnly, settings.punsOnly);
}

wxMenuBar* buildMenuBar(const UserSettings& settings, Menus& menus) {
  menus.fileMenu = buildFileMenu();
  menus.sortingMenu = buildSortingMenu();
  menus.difficultyMenu = buildDifficultyMenu();
  menus.publishersMenu = new wxMenu;
  menus.displayMenu = buildDisplayMenu();
  menus.toolsMenu = buildToolsMenu();

  setSortingMarks(*menus.sortingMenu, settings);
  setDifficultyMark(*menus.difficultyMenu, settings);
  setColumnMarks(*menus.displayMenu, settings);
  setClueLimitMarks(*menus.displayMenu, settings);
  setRecencyMarks(*menus.displayMenu, settings);
  setDisplaySwitchMarks(*menus.displayMenu, settings);

  auto* bar = new wxMenuBar;
  bar->Append(menus.fileMenu, "&File");
  bar->Append(menus.sortingMenu, "&Sorting");
  bar->Append(menus.difficultyMenu, "&Difficulty");
  bar->Append(menus.publishersMenu, "&Publishers");
  bar->Append(menus.displayMenu, "Displa&y");
  bar->Append(menus.toolsMenu, "&Tools");
  return bar;
}
