// The Publishers menu: one check item per publisher the database lists, then the commands that
// select several publishers at once, restrict the selection to one, colour the clues of the
// selected publishers and keep a favourite selection. Publisher indices 0..16 are publishers;
// 17 is the thesaurus, which only its own item changes.
#pragma once

#include <wx/string.h>

#include <set>
#include <string>

// Appends the items for `publishers` (ascending indices; 18 or more get no item) and the
// command items to publishersMenu, sets the marks from the settings, records which publishers
// are present and puts the colour tags on the labels. Called once, after the database load.
void fillPublishersMenu(const std::set<uint32_t>& publishers);

// True when the database lists publisher `index` (fixed once the menu is filled).
bool publisherPresent(int index);

// The item label of a publisher: its name, with " (CODE)" unless the code is "ZZZ" or "unk".
std::string publisherLabel(int index);

// Rewrites the labels of the present publishers 0..16 from publisherColor: the name and, for
// Orange or Turquoise, " [orange]" or " [turquoise]".
void refreshPublisherLabels();

// Selects every present publisher of 0..16 and checks its item, and leaves single-publisher
// mode (shared by "Select all" and Reset Defaults). Does not save.
void selectAllPresentPublishers();

// The commands, each ending with applySettings. `checked` is the item's new state.
void publisherItemCommand(int id, bool checked);  // 524-541
void singlePublisherCommand(bool checked);        // 619
void selectAllPublishersCommand();                // 620
void selectNoPublishersCommand();                 // 621
void colourPublishersCommand(int id);             // 622, 623
void markFavoritesCommand();                      // 624
void selectFavoritesCommand();                    // 625
