// The Publishers menu: one check item per publisher the database lists, then the commands that
// select several publishers at once, restrict the selection to one, colour the clues of the
// selected publishers and keep a favourite selection. Publisher indices 0..16 are publishers;
// 17 is the thesaurus, which only its own item changes.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "db/publishers.h"
#include "settings/user_settings.h"

class wxMenu;
struct Session;

// The item label of a publisher: its name, with " (CODE)" unless the code is "ZZZ" or "unk".
std::string publisherLabel(int index);

class PublishersMenu {
 public:
  // Works on `menu`, the Publishers menu of the bar (empty until fill), which must outlive it.
  explicit PublishersMenu(wxMenu& menu) : menu_(menu) {}

  // Appends the items for `publishers` (ascending indices; 18 or more get no item) and the
  // command items, sets the marks from `settings`, records which publishers are present and
  // puts the colour tags on the labels. Called once, after the database load.
  void fill(const std::set<uint32_t>& publishers, const UserSettings& settings);

  // True when the database lists publisher `index` (fixed once the menu is filled).
  bool present(int index) const;

  // Rewrites the labels of the present publishers 0..16 from publisherColor: the name and, for
  // Orange or Turquoise, " [orange]" or " [turquoise]".
  void refreshLabels(const UserSettings& settings);

  // Selects every present publisher of 0..16 and checks its item, and leaves single-publisher
  // mode (shared by "Select all" and Reset Defaults). Does not save.
  void selectAllPresent(UserSettings& settings);

  // The commands on session.settings, each ending with applySettings. `checked` is the item's
  // new state.
  void itemCommand(Session& session, int id, bool checked);     // 524-541
  void singlePublisherCommand(Session& session, bool checked);  // 619
  void selectAllCommand(Session& session);                      // 620
  void selectNoneCommand(Session& session);                     // 621
  void colourCommand(Session& session, int id);                 // 622, 623
  void markFavoritesCommand(Session& session);                  // 624
  void selectFavoritesCommand(Session& session);                // 625

 private:
  void check(int index, bool on);

  wxMenu& menu_;
  std::array<bool, kPublisherCount> present_{};
};
