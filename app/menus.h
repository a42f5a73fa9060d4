// The menu bar: the File, Sorting, Difficulty, Publishers, Display and Tools menus with every
// item, accelerator and help text, and the routines that bring the check marks into line with
// the settings (used at construction and by the commands).
#pragma once

#include "settings/user_settings.h"

class wxMenu;
class wxMenuBar;

// The six menus of the bar, owned by it once it is attached to the frame.
struct Menus {
  wxMenu* fileMenu = nullptr;
  wxMenu* sortingMenu = nullptr;
  wxMenu* difficultyMenu = nullptr;
  wxMenu* publishersMenu = nullptr;
  wxMenu* displayMenu = nullptr;
  wxMenu* toolsMenu = nullptr;
};

// Creates the six menus (Publishers still empty) into `menus` and sets every mark from
// `settings`. The caller attaches the bar to the frame.
wxMenuBar* buildMenuBar(const UserSettings& settings, Menus& menus);

// The Sorting menu's item for a sort key, or 0 for a value outside the six keys.
int sortKeyItem(int32_t key);

// Marks from the settings in the menu that holds them. A value that matches no item leaves the
// clue-limit or recency group unmarked and a radio group at the toolkit's choice.
void setSortingMarks(wxMenu& sortingMenu, const UserSettings& settings);
void setDifficultyMark(wxMenu& difficultyMenu, const UserSettings& settings);
void setColumnMarks(wxMenu& displayMenu, const UserSettings& settings);
void setClueLimitMarks(wxMenu& displayMenu, const UserSettings& settings);
void setRecencyMarks(wxMenu& displayMenu, const UserSettings& settings);
void setDisplaySwitchMarks(wxMenu& displayMenu, const UserSettings& settings);
