// The Publishers menu on a database that lists only some publishers: its items, the selection
// commands, single-publisher mode, the colour tags and favourites, and Reset Defaults.
#include "app/publishers_menu.h"

#include <gtest/gtest.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include <vector>

#include "app/command_ids.h"
#include "app/my_frame.h"
#include "db/publishers.h"
#include "search/search.h"
#include "tests/app/window_helpers.h"

namespace {

using windowtest::publishersMenu;
using windowtest::resultCtrl;
using windowtest::session;

using windowtest::isChecked;

// These numbers index the per-publisher arrays in the settings and, added to the first publisher
// id, give the menu items. Indexes 0 to 16 are publishers; 17 is the thesaurus, which the
// selection commands treat apart.
constexpr int kNyTimes = 10;
constexpr int kLaTimes = 7;
constexpr int kAcpt = 0;
constexpr int kCrosSynergy = 3;
constexpr int kOther = 16;
constexpr int kThesaurus = 17;
// Kept in ascending order. The thesaurus is left out because the tests below expect Select all and
// Select none to skip it.
const std::vector<int> kPresentPublishers{kAcpt, kCrosSynergy, kLaTimes, kNyTimes, kOther};

// Maps a publisher index to its menu id, so NY Times, 10, becomes 534. Absent publishers get an id
// as well, but no item in the menu carries it.
int item(int publisher) {
  return idFirstPublisher + publisher;
}

class Publishers : public testing::Test {
 protected:
  void SetUp() override { windowtest::resetWindow(); }
  // This is the session's live record, not a copy. A test that writes to it changes the selection
  // without running a command, so the menu marks do not follow by themselves.
  UserSettings& settings() { return session().settings; }

  // The publishers 0..17 whose flag is set, and the publishers whose item is checked.
  std::vector<int> selected() {
    // Reads the flags, so absent publishers are included; checkedItems sees only those with a menu
    // item. The two lists therefore differ as long as an absent publisher is still selected.
    std::vector<int> out;
    for (int i = 0; i < kPublisherCount; ++i) {
      if (settings().publisherSelected[i]) out.push_back(i);
    }
    return out;
  }
  std::vector<int> checkedItems() {
    std::vector<int> out;
    for (int i = 0; i < kPublisherCount; ++i) {
      // The item is looked up first, so isChecked is asked only about ids that the menu holds.
      if (publishersMenu()->FindItem(item(i)) && isChecked(item(i))) out.push_back(i);
    }
    return out;
  }
  // Every absent publisher 0..16 deselected, as no menu command can reach them otherwise.
  void deselectAbsent() {
    for (int i = 0; i <= kOther; ++i) {
      if (!windowtest::mainFrame().publishers().present(i)) settings().publisherSelected[i] = false;
    }
  }
  wxString label(int publisher) {
    // The text comes without mnemonics or accelerator but with the colour tag, as in "LA Times
    // (LAT) [turquoise]". The publisher must have an item, since the lookup result is used
    // unchecked.
    return publishersMenu()->FindItem(item(publisher))->GetItemLabelText();
  }
};

TEST_F(Publishers, MenuHoldsThePresentPublishersInIndexOrderThenTheCommands) {
  struct Item {
    int id;  // 0: separator
    const char* text;
    const char* help;
    wxItemKind kind;
  };
  const std::vector<Item> items{
      {524, "ACPT (ACP)", "Display ACPT (ACP)", wxITEM_CHECK},
      {527, "CrosSynergy (CSy)", "Display CrosSynergy (CSy)", wxITEM_CHECK},
      {531, "LA Times (LAT)", "Display LA Times (LAT)", wxITEM_CHECK},
      {534, "NY Times (NYT)", "Display NY Times (NYT)", wxITEM_CHECK},
      {540, "other sources", "Display other sources", wxITEM_CHECK},
      {0, "", "", wxITEM_SEPARATOR},
      {541, "Thesaurus", "Display Thesaurus", wxITEM_CHECK},
      {0, "", "", wxITEM_SEPARATOR},
      {619, "Single publisher\tCtrl-I", "Select only one publisher", wxITEM_CHECK},
      {620, "Select all\tCtrl-U", "Select all publishers", wxITEM_NORMAL},
      {621, "Select none\tCtrl-O", "Select no publishers", wxITEM_NORMAL},
      {0, "", "", wxITEM_SEPARATOR},
      {622, "Make clues orange", "Show clues from currently selected publishers orange",
       wxITEM_NORMAL},
      {623, "Make clues turquoise", "Show clues from currently selected publishers turquoise",
       wxITEM_NORMAL},
      {0, "", "", wxITEM_SEPARATOR},
      {624, "Mark current as favorites\tCtrl-F", "Make currently selected publishers favorites",
       wxITEM_NORMAL},
      {625, "Select favorites\tCtrl-G", "Select favorite publishers", wxITEM_NORMAL},
  };
  // Stops the test on a wrong count, so that the loop does not ask for positions beyond the end of
  // the menu.
  ASSERT_EQ(publishersMenu()->GetMenuItemCount(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "position " << i << " '" << items[i].text << "'");
    wxMenuItem* got = publishersMenu()->FindItemByPosition(i);
    if (items[i].id == 0) {
      EXPECT_TRUE(got->IsSeparator());
      continue;
    }
    EXPECT_EQ(got->GetId(), items[i].id);
    EXPECT_EQ(got->GetItemLabel(), items[i].text);
    EXPECT_EQ(got->GetHelp(), items[i].help);
    EXPECT_EQ(got->GetKind(), items[i].kind);
  }
  for (int i = 0; i < kPublisherCount; ++i) {
    // The thesaurus counts as present too, although it has its own section in the menu and is not
    // in kPresentPublishers.
    const bool listed =
        i == kThesaurus || std::count(kPresentPublishers.begin(), kPresentPublishers.end(), i) > 0;
    EXPECT_EQ(windowtest::mainFrame().publishers().present(i), listed) << i;
  }
  // Defaults: every publisher selected, none coloured, all favourites, not single.
  EXPECT_EQ(checkedItems(), (std::vector<int>{0, 3, 7, 10, 16, 17}));
  EXPECT_FALSE(isChecked(idSinglePublisher));
}

TEST_F(Publishers, SelectNoneAndAllLeaveAbsentPublishersAndTheThesaurusAlone) {
  // Publishers 5 and 6 are absent here. Giving them opposite flags shows that neither command
  // touches them: 5 must survive Select none and 6 must stay off after Select all.
  settings().publisherSelected[5] = true;
  settings().publisherSelected[6] = false;
  windowtest::command(idSelectNoPublishers);
  // What remains is every absent publisher except 6, plus the thesaurus; the present ones, 0, 3,
  // 7, 10 and 16, are gone.
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 4, 5, 8, 9, 11, 12, 13, 14, 15, 17}));
  EXPECT_EQ(checkedItems(), std::vector<int>{kThesaurus});
  // The file is compared with the live record, so the command must have saved its change and not
  // merely applied it.
  EXPECT_TRUE(windowtest::sameRecord(windowtest::settingsOnDisk(), settings()));

  // Single-publisher mode is switched on first because Select all has to leave it, clearing both
  // the setting and the mark.
  windowtest::choose(idSinglePublisher);
  windowtest::command(idSelectAllPublishers);
  EXPECT_FALSE(settings().singlePublisher);
  EXPECT_FALSE(isChecked(idSinglePublisher));
  for (int i : kPresentPublishers) EXPECT_TRUE(settings().publisherSelected[i]) << i;
  EXPECT_FALSE(settings().publisherSelected[6]);
  EXPECT_EQ(checkedItems(), (std::vector<int>{0, 3, 7, 10, 16, 17}));
}

TEST_F(Publishers, PublisherItemsFollowTheirMarkAndRememberTheLastSwitchedOn) {
  // With a query on display, the switch below also has to redraw the listing for the new
  // selection.
  windowtest::submit("maned");
  windowtest::toggle(item(kNyTimes));
  EXPECT_FALSE(settings().publisherSelected[kNyTimes]);
  // Switching a publisher off is not remembered, so the value is still the initial -1; only
  // switching it on again stores 10.
  EXPECT_EQ(settings().currentPublisher, -1);
  windowtest::expectShows(*resultCtrl(), windowtest::expectedListing("maned"));
  windowtest::toggle(item(kNyTimes));
  EXPECT_EQ(settings().currentPublisher, kNyTimes);
  windowtest::toggle(item(kThesaurus));
  windowtest::toggle(item(kThesaurus));
  // The first toggle switched the thesaurus off and the second on, so it is remembered like a
  // publisher. Single-publisher mode starts from this value, as a later test shows.
  EXPECT_EQ(settings().currentPublisher, kThesaurus);
}

TEST_F(Publishers, SinglePublisherModeCases) {
  // Absent publishers are selected by default and would appear in every list from selected(), so
  // they are cleared to leave only the flags the mode acts on.
  deselectAbsent();
  // Never switched on before: NY Times alone; the thesaurus keeps its state.
  windowtest::toggle(idSinglePublisher);
  EXPECT_TRUE(settings().singlePublisher);
  EXPECT_EQ(selected(), (std::vector<int>{kNyTimes, kThesaurus}));
  EXPECT_EQ(checkedItems(), (std::vector<int>{kNyTimes, kThesaurus}));

  // Checking another leaves only that one.
  windowtest::toggle(item(kLaTimes));
  // NY Times was the one selected and is dropped when LA Times is checked; the thesaurus stays, as
  // it is outside the exclusive choice.
  EXPECT_EQ(selected(), (std::vector<int>{kLaTimes, kThesaurus}));
  EXPECT_EQ(checkedItems(), (std::vector<int>{kLaTimes, kThesaurus}));
  EXPECT_EQ(settings().currentPublisher, kLaTimes);

  // The thesaurus neither deselects nor is deselected.
  windowtest::toggle(item(kThesaurus));
  windowtest::toggle(item(kThesaurus));
  EXPECT_EQ(selected(), (std::vector<int>{kLaTimes, kThesaurus}));

  // Unchecking the only one leaves none.
  windowtest::toggle(item(kLaTimes));
  EXPECT_EQ(selected(), std::vector<int>{kThesaurus});

  // Favourites may select several while the mode stays on.
  windowtest::command(idSelectFavorites);
  // All publishers are favourites by default, so the five present ones and the thesaurus become
  // checked at once, and the mode does not cut them back to one.
  EXPECT_TRUE(isChecked(idSinglePublisher));
  EXPECT_EQ(checkedItems(), (std::vector<int>{0, 3, 7, 10, 16, 17}));

  // Leaving the mode changes no selection.
  windowtest::toggle(idSinglePublisher);
  EXPECT_FALSE(settings().singlePublisher);
  EXPECT_EQ(checkedItems(), (std::vector<int>{0, 3, 7, 10, 16, 17}));
  EXPECT_TRUE(windowtest::sameRecord(windowtest::settingsOnDisk(), settings()));
}

TEST_F(Publishers, SinglePublisherAfterTheThesaurusDeselectsEveryPublisher) {
  // Set directly, as if the thesaurus had been the last item switched on. The mode keeps only the
  // remembered publisher, and as that is none of the ordinary ones, all of them go off and the
  // thesaurus alone stays checked.
  settings().currentPublisher = kThesaurus;
  windowtest::toggle(idSinglePublisher);
  EXPECT_TRUE(checkedItems() == std::vector<int>{kThesaurus});
  for (int i : kPresentPublishers) EXPECT_FALSE(settings().publisherSelected[i]) << i;
}

TEST_F(Publishers, ColourCommandsTagTheLabelsAndColourTheClues) {
  // Select none clears the present publishers, so each toggle that follows switches one on. It
  // works only for publishers that have an item, and not for the thesaurus: Select none leaves
  // that on, so a toggle would switch it off.
  auto selectOnly = [&](std::vector<int> publishers) {
    windowtest::command(idSelectNoPublishers);
    for (int p : publishers) windowtest::toggle(item(p));
  };
  selectOnly({kAcpt, kCrosSynergy});
  windowtest::command(idMakeOrange);
  selectOnly({kLaTimes});
  windowtest::command(idMakeTurquoise);
  EXPECT_EQ(label(kAcpt), "ACPT (ACP) [orange]");
  EXPECT_EQ(label(kCrosSynergy), "CrosSynergy (CSy) [orange]");
  EXPECT_EQ(label(kLaTimes), "LA Times (LAT) [turquoise]");
  EXPECT_EQ(label(kNyTimes), "NY Times (NYT)");

  // A colour command sets that colour's whole group to the current selection. CrosSynergy is
  // orange but no longer selected, so it loses the tag, while the turquoise LA Times is not
  // affected by the orange command.
  selectOnly({kAcpt});
  windowtest::command(idMakeOrange);
  EXPECT_EQ(label(kAcpt), "ACPT (ACP) [orange]");
  EXPECT_EQ(label(kCrosSynergy), "CrosSynergy (CSy)");
  EXPECT_EQ(label(kLaTimes), "LA Times (LAT) [turquoise]");
  EXPECT_EQ(settings().publisherColor[kCrosSynergy], None);

  // Turquoise over orange replaces the tag; the unselected turquoise publisher loses its own.
  windowtest::command(idMakeTurquoise);
  EXPECT_EQ(label(kAcpt), "ACPT (ACP) [turquoise]");
  EXPECT_EQ(label(kLaTimes), "LA Times (LAT)");
  // The thesaurus stayed selected through all the colour commands and still has no tag, so they
  // pass over it.
  EXPECT_EQ(label(kThesaurus), "Thesaurus");
  EXPECT_TRUE(windowtest::sameRecord(windowtest::settingsOnDisk(), settings()));

  // The clue texts take the colours: ACPT turquoise, the others blue.
  windowtest::command(idSelectAllPublishers);
  windowtest::submit("maned");
  windowtest::expectShows(*resultCtrl(), windowtest::expectedListing("maned"));
  const wxString text = resultCtrl()->GetValue();
  // Gives the text colour one character into the first occurrence of the clue. Offsets come from
  // `text`, read once above, so the control must still show the same listing whenever this is
  // called.
  auto colourAt = [&](const char* clue) {
    wxTextAttr style;
    resultCtrl()->GetStyle(text.Find(clue) + 1, style);
    return style.GetTextColour().GetAsString(wxC2S_CSS_SYNTAX);
  };
  EXPECT_EQ(colourAt("Having a mane"), "rgb(0, 0, 255)");
  // This clue is ACPT's, so it takes turquoise; the other two belong to publishers without a
  // colour and stay blue.
  EXPECT_EQ(colourAt("Like a lion or a horse"), "rgb(50, 204, 153)");
  EXPECT_EQ(colourAt("Hairy-necked?"), "rgb(0, 0, 255)");
  selectOnly({kCrosSynergy});
  windowtest::command(idMakeOrange);
  // Selecting everyone again brings back the full listing, so the offsets found in `text` still
  // point at the same clues when the colour is read.
  windowtest::command(idSelectAllPublishers);
  EXPECT_EQ(colourAt("Hairy-necked?"), "rgb(204, 50, 50)");
}

TEST_F(Publishers, FavouritesAreMarkedAndSelectedAcrossAbsentPublishers) {
  // Publisher 5 is absent and deselected by hand, while absent publisher 1 keeps its default flag.
  // Marking favourites must copy both states, although neither has a menu item.
  settings().publisherSelected[5] = false;
  windowtest::command(idSelectNoPublishers);
  windowtest::toggle(item(kLaTimes));
  windowtest::command(idMarkFavorites);
  for (int i = 0; i <= kOther; ++i) {
    // The flags are converted to bool so that they compare as set or not set, whatever their
    // stored type.
    EXPECT_EQ(bool(settings().favoritePublishers[i]), bool(settings().publisherSelected[i])) << i;
  }
  EXPECT_TRUE(settings().favoritePublishers[kThesaurus]);
  windowtest::command(idSelectAllPublishers);
  // The flag is turned against the stored favourites, so that Select favorites has something to
  // undo on an absent publisher: 5 must go off again, and 1 must be on.
  settings().publisherSelected[5] = true;
  windowtest::command(idSelectFavorites);
  EXPECT_EQ(checkedItems(), (std::vector<int>{kLaTimes, kThesaurus}));
  EXPECT_FALSE(settings().publisherSelected[5]);
  EXPECT_TRUE(settings().publisherSelected[1]);
}

TEST_F(Publishers, ResetDefaultsKeepsFontColoursFavouritesAndTheThesaurus) {
  // The commands from here to the snapshot move settings away from their defaults, both those that
  // Reset Defaults keeps and those it must restore.
  windowtest::command(idBiggerFont);
  windowtest::command(idSelectNoPublishers);
  windowtest::toggle(item(kLaTimes));
  windowtest::command(idMakeOrange);
  windowtest::command(idMarkFavorites);
  windowtest::toggle(item(kThesaurus));
  windowtest::choose(idSinglePublisher);
  windowtest::choose(idSortRecency);
  windowtest::choose(idMonday);
  windowtest::toggle(idLimit25);
  windowtest::toggle(idSince2015);
  windowtest::command(idClearAllColumns);
  windowtest::toggle(idPunsOnly);
  windowtest::toggle(idRareFirst);
  // A copy, not a reference: settings() returns the live record, which the reset is about to
  // change.
  const UserSettings before = settings();

  windowtest::command(idResetDefaults);
  const UserSettings& s = settings();
  EXPECT_EQ(s.fontSize, 14);
  EXPECT_EQ(s.publisherColor[kLaTimes], Orange);
  EXPECT_EQ(label(kLaTimes), "LA Times (LAT) [orange]");
  // Favourites were marked while LA Times was the only present publisher selected, so NY Times is
  // not one. A reset to the defaults would make it one again.
  EXPECT_FALSE(s.favoritePublishers[kNyTimes]);
  EXPECT_TRUE(s.favoritePublishers[kLaTimes]);
  EXPECT_EQ(s.currentPublisher, before.currentPublisher);
  EXPECT_FALSE(s.publisherSelected[kThesaurus]);
  EXPECT_FALSE(isChecked(item(kThesaurus)));

  // Builds the whole expected record: the defaults, overlaid with just the fields the reset keeps.
  // Comparing complete records also catches a field wrongly kept or wrongly reset that no single
  // check above names.
  UserSettings expected = defaultSettings();
  expected.fontSize = 14;
  std::copy(std::begin(before.publisherColor), std::end(before.publisherColor),
            expected.publisherColor);
  std::copy(std::begin(before.favoritePublishers), std::end(before.favoritePublishers),
            expected.favoritePublishers);
  expected.currentPublisher = before.currentPublisher;
  expected.publisherSelected[kThesaurus] = false;
  EXPECT_TRUE(windowtest::sameRecord(s, expected));
  EXPECT_TRUE(windowtest::sameRecord(windowtest::settingsOnDisk(), expected));
  // The marks must be the same as those of the default settings, so the reset has to refresh the
  // menus as well as the record.
  const int checked[] = {501, 506, 507, 508, 516, 600, 601, 602, 603, 604, 605, 606, 613, 618};
  for (int id : checked) EXPECT_TRUE(isChecked(id)) << id;
  // 504, 513, 610, 614, 521 and 619 were switched on above and have to be unmarked again.
  for (int id : {504, 513, 610, 614, 519, 520, 521, 619}) EXPECT_FALSE(isChecked(id)) << id;
  // Every present publisher is selected again, but 17 is missing because the thesaurus was off
  // before the reset and keeps that state.
  EXPECT_EQ(checkedItems(), (std::vector<int>{0, 3, 7, 10, 16}));
}

}  // namespace
