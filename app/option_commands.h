// The commands of the Sorting, Difficulty and Display menus and Reset Defaults. Each sets
// fields of appSession().settings, brings the marks into line and ends with applySettings,
// which re-runs the current query and saves the settings file.
#pragma once

#include <cstdint>

#include "settings/user_settings.h"

// Makes `key` the first entry of `sortOrder`, the others keeping their relative order. A key
// missing from the list (a damaged settings file) pushes the last entry out.
void moveSortKeyToFront(UserSettings& settings, int32_t key);

// `checked` is the item's new state as the command event reports it.
void sortKeyCommand(int id, bool checked);        // 500-505
void sortSwitchCommand(int id, bool checked);     // 506-508
void difficultyCommand(int id, bool checked);     // 513-518
void columnCommand(int id, bool checked);         // 600-606
void columnPresetCommand(int id);                 // 607-609
void clueLimitCommand(int id, bool checked);      // 610-613
void recencyCommand(int id, bool checked);        // 614-618
void displaySwitchCommand(int id, bool checked);  // 519-521
void fontSizeCommand(int id);                     // 522, 523
void resetDefaultsCommand();                      // 510
