// The menu bar: the File, Sorting, Difficulty, Publishers and Display menus with every item,
// accelerator and help text, and the routines that bring the check marks into line with the
// settings (used at construction and by the commands).
#pragma once

#include "settings/user_settings.h"

class wxMenuBar;

// Creates the five menus (Publishers still empty), sets the menu references and every mark
// from `settings`. The caller attaches the bar to the frame.
wxMenuBar* buildMenuBar(const UserSettings& settings);

// The Sorting menu's item for a sort key, or 0 for a value outside the six keys.
int sortKeyItem(int32_t key);

// Marks from the settings; each needs the menus built. A value that matches no item leaves the
// clue-limit or recency group unmarked and a radio group at the toolkit's choice.
void setSortingMarks(const UserSettings& settings);
void setDifficultyMark(const UserSettings& settings);
void setColumnMarks(const UserSettings& settings);
void setClueLimitMarks(const UserSettings& settings);
void setRecencyMarks(const UserSettings& settings);
void setDisplaySwitchMarks(const UserSettings& settings);
