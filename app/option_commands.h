// The commands of the Sorting, Difficulty and Display menus and Reset Defaults. Each sets
// fields of session.settings, brings the marks of the menus it is given into line and ends
// with applySettings, which re-runs the current query and saves the settings file.
#pragma once

#include <cstdint>

#include "settings/user_settings.h"

class PublishersMenu;
class wxMenu;
struct Menus;
struct Session;

// `checked` is the item's new state as the command event reports it.
void sortKeyCommand(Session& session, int id, bool checked);                         // 500-505
void sortSwitchCommand(Session& session, int id, bool checked);                      // 506-508
void difficultyCommand(Session& session, int id, bool checked);                      // 513-518
void columnCommand(Session& session, int id, bool checked);                          // 600-606
void columnPresetCommand(Session& session, wxMenu& displayMenu, int id);             // 607-609
void clueLimitCommand(Session& session, wxMenu& displayMenu, int id, bool checked);  // 610-613
void recencyCommand(Session& session, wxMenu& displayMenu, int id, bool checked);    // 614-618
void displaySwitchCommand(Session& session, int id, bool checked);                   // 519-521
void fontSizeCommand(Session& session, int id);                                      // 522, 523
// 510: also selects every present publisher of `publishers`.
void resetDefaultsCommand(Session& session, const Menus& menus, PublishersMenu& publishers);
