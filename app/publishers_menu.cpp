/*
 * Fills the Publishers menu and carries out its commands. A publisher's index ties everything
 * together: it is the offset of its menu id from idFirstPublisher and its position in the settings
 * arrays and in present_. fill records which publishers have an item, and the later commands use
 * that record to decide which flags and marks to touch. Commands change the settings, bring marks
 * or labels into line and finish with applySettings.
 */
#include "app/publishers_menu.h"

#include <wx/control.h>
#include <wx/menu.h>

#include <array>

#include "app/command_ids.h"
#include "app/text_encoding.h"
#include "db/publishers.h"
#include "search/search.h"

namespace {

// The multi-publisher commands cover the publishers proper, not the thesaurus.
constexpr int kLastPublisher = kOtherSourcesIndex;

const char* colourTag(int32_t colour) {
  switch (colour) {
    case Orange:
      return " [orange]";
    case Turquoise:
      return " [turquoise]";
    default:
      return "";
  }
}

}  // namespace

// Does nothing for an index without a menu item. Setting a mark from code sends no command event,
// so commands can call this without triggering each other.
void PublishersMenu::check(int index, bool on) {
  if (wxMenuItem* item = menu_.FindItem(idFirstPublisher + index)) item->Check(on);
}

// The range tests come first, so a bad index never reaches the array.
bool PublishersMenu::present(int index) const {
  return index >= 0 && index < kPublisherCount && present_[index];
}

// Appends the code in parentheses, as in "Name (NYT)", except for the two codes tested here. The
// index is not checked and must lie within the tables.
std::string publisherLabel(int index) {
  std::string label = PublisherTable::publisherNames[index];
  const std::string code = PublisherTable::publisherCodes[index];
  if (code != "ZZZ" && code != "unk") label += " (" + code + ")";
  return label;
}

void PublishersMenu::fill(const std::set<uint32_t>& publishers, const UserSettings& s) {
  for (uint32_t index : publishers) {
    // Compared as unsigned before the cast, so a huge index from the database is skipped instead
    // of turning negative.
    if (index >= static_cast<uint32_t>(kPublisherCount)) continue;
    const int i = static_cast<int>(index);
    const std::string label = publisherLabel(i);
    // Escaping keeps an ampersand in a name visible; otherwise the menu would take it as a
    // mnemonic mark.
    menu_.AppendCheckItem(idFirstPublisher + i, wxControl::EscapeMnemonics(toWx(label)),
                          toWx("Display " + label));
    menu_.Check(idFirstPublisher + i, s.publisherSelected[i]);
    present_[i] = true;
    // The set is walked in ascending order, so this line separates the publishers proper from what
    // follows them.
    if (i == kOtherSourcesIndex) menu_.AppendSeparator();
  }
  menu_.AppendSeparator();
  menu_.AppendCheckItem(idSinglePublisher, "Single publisher\tCtrl-I", "Select only one publisher");
  menu_.Append(idSelectAllPublishers, "Select all\tCtrl-U", "Select all publishers");
  menu_.Append(idSelectNoPublishers, "Select none\tCtrl-O", "Select no publishers");
  menu_.AppendSeparator();
  menu_.Append(idMakeOrange, "Make clues orange",
               "Show clues from currently selected publishers orange");
  menu_.Append(idMakeTurquoise, "Make clues turquoise",
               "Show clues from currently selected publishers turquoise");
  menu_.AppendSeparator();
  menu_.Append(idMarkFavorites, "Mark current as favorites\tCtrl-F",
               "Make currently selected publishers favorites");
  menu_.Append(idSelectFavorites, "Select favorites\tCtrl-G", "Select favorite publishers");
  menu_.Check(idSinglePublisher, s.singlePublisher);
  // Items were added with plain labels; this adds the colour tags and relies on present_ being
  // filled.
  refreshLabels(s);
}

void PublishersMenu::refreshLabels(const UserSettings& s) {
  for (int i = 0; i <= kLastPublisher; ++i) {
    wxMenuItem* item = present_[i] ? menu_.FindItem(idFirstPublisher + i) : nullptr;
    if (!item) continue;
    // Built from the table rather than cut out of the old label, so a name never loses text.
    item->SetItemLabel(
        wxControl::EscapeMnemonics(toWx(publisherLabel(i) + colourTag(s.publisherColor[i]))));
  }
}

// Changes settings and marks but does not apply them, so Reset Defaults can include it in its own
// single update. Publishers without an item keep their flags.
void PublishersMenu::selectAllPresent(UserSettings& s) {
  for (int i = 0; i <= kLastPublisher; ++i) {
    if (!present_[i]) continue;
    s.publisherSelected[i] = true;
    check(i, true);
  }
  // Single mode cannot hold with several publishers selected, so it is switched off along with its
  // mark.
  s.singlePublisher = false;
  menu_.Check(idSinglePublisher, false);
}

void PublishersMenu::itemCommand(Session& session, int id, bool checked) {
  UserSettings& s = session.settings;
  const int index = id - idFirstPublisher;
  if (index < 0 || index >= kPublisherCount) return;
  // Remembers the publisher last turned on, which single mode falls back to. The old flag has to
  // be read before the next line overwrites it.
  if (checked && !s.publisherSelected[index]) s.currentPublisher = index;
  s.publisherSelected[index] = checked;
  // In single mode the other publishers are cleared. The thesaurus is exempt: choosing it clears
  // nothing, and the loop does not reach it.
  if (index != kThesaurusIndex && s.singlePublisher) {
    for (int i = 0; i <= kLastPublisher; ++i) {
      if (i == index || !present_[i] || !s.publisherSelected[i]) continue;
      s.publisherSelected[i] = false;
      check(i, false);
    }
  }
  applySettings(session);
}

// Switching on reduces the selection to the current publisher; switching off leaves the selection
// as it stands.
void PublishersMenu::singlePublisherCommand(Session& session, bool checked) {
  UserSettings& s = session.settings;
  s.singlePublisher = checked;
  if (checked) {
    // A negative value means that no publisher has been chosen yet.
    if (s.currentPublisher < 0) s.currentPublisher = publisherIndexOfCode("NYT");
    for (int i = 0; i <= kLastPublisher; ++i) {
      if (!present_[i]) continue;
      s.publisherSelected[i] = i == s.currentPublisher;
      check(i, s.publisherSelected[i]);
    }
  }
  applySettings(session);
}

void PublishersMenu::selectAllCommand(Session& session) {
  selectAllPresent(session.settings);
  applySettings(session);
}

void PublishersMenu::selectNoneCommand(Session& session) {
  UserSettings& s = session.settings;
  for (int i = 0; i <= kLastPublisher; ++i) {
    if (!present_[i]) continue;
    s.publisherSelected[i] = false;
    check(i, false);
  }
  applySettings(session);
}

// Makes the colour match the selection. With A selected, B unselected but orange and C unselected
// and turquoise, "make orange" gives A orange, resets B to None and leaves C turquoise.
void PublishersMenu::colourCommand(Session& session, int id) {
  UserSettings& s = session.settings;
  const int32_t colour = id == idMakeOrange ? Orange : Turquoise;
  for (int i = 0; i <= kLastPublisher; ++i) {
    if (!present_[i]) continue;
    if (s.publisherSelected[i]) {
      s.publisherColor[i] = colour;
    } else if (s.publisherColor[i] == colour) {
      s.publisherColor[i] = None;
    }
  }
  refreshLabels(s);
  applySettings(session);
}

void PublishersMenu::markFavoritesCommand(Session& session) {
  UserSettings& s = session.settings;
  // Copies the flags of absent publishers too; selectFavoritesCommand copies them back over the
  // same range.
  for (int i = 0; i <= kLastPublisher; ++i) s.favoritePublishers[i] = s.publisherSelected[i];
  applySettings(session);
}

void PublishersMenu::selectFavoritesCommand(Session& session) {
  UserSettings& s = session.settings;
  for (int i = 0; i <= kLastPublisher; ++i) {
    s.publisherSelected[i] = s.favoritePublishers[i];
    // The setting is restored for every publisher in the range, but only a present one has a mark
    // to update.
    if (present_[i]) check(i, s.publisherSelected[i]);
  }
  applySettings(session);
}
