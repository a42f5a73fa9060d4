#include "app/publishers_menu.h"

#include <wx/control.h>
#include <wx/menu.h>

#include <array>

#include "app/command_ids.h"
#include "app/text_encoding.h"
#include "app/window_refs.h"
#include "db/publishers.h"
#include "search/search.h"

namespace {

// The multi-publisher commands cover the publishers proper, not the thesaurus.
constexpr int kLastPublisher = kOtherSourcesIndex;

std::array<bool, kPublisherCount> present{};

UserSettings& settings() {
  return appSession().settings;
}

void apply() {
  applySettings(appSession());
}

void checkPublisher(int index, bool on) {
  if (wxMenuItem* item = publishersMenu->FindItem(idFirstPublisher + index)) item->Check(on);
}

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

bool publisherPresent(int index) {
  return index >= 0 && index < kPublisherCount && present[index];
}

std::string publisherLabel(int index) {
  std::string label = PublisherTable::publisherNames[index];
  const std::string code = PublisherTable::publisherCodes[index];
  if (code != "ZZZ" && code != "unk") label += " (" + code + ")";
  return label;
}

void fillPublishersMenu(const std::set<uint32_t>& publishers) {
  const UserSettings& s = settings();
  for (uint32_t index : publishers) {
    if (index >= static_cast<uint32_t>(kPublisherCount)) continue;
    const int i = static_cast<int>(index);
    const std::string label = publisherLabel(i);
    publishersMenu->AppendCheckItem(idFirstPublisher + i, wxControl::EscapeMnemonics(toWx(label)),
                                    toWx("Display " + label));
    publishersMenu->Check(idFirstPublisher + i, s.publisherSelected[i]);
    present[i] = true;
    if (i == kOtherSourcesIndex) publishersMenu->AppendSeparator();
  }
  publishersMenu->AppendSeparator();
  publishersMenu->AppendCheckItem(idSinglePublisher, "Single publisher\tCtrl-I",
                                  "Select only one publisher");
  publishersMenu->Append(idSelectAllPublishers, "Select all\tCtrl-U", "Select all publishers");
  publishersMenu->Append(idSelectNoPublishers, "Select none\tCtrl-O", "Select no publishers");
  publishersMenu->AppendSeparator();
  publishersMenu->Append(idMakeOrange, "Make clues orange",
                         "Show clues from currently selected publishers orange");
  publishersMenu->Append(idMakeTurquoise, "Make clues turquoise",
                         "Show clues from currently selected publishers turquoise");
  publishersMenu->AppendSeparator();
  publishersMenu->Append(idMarkFavorites, "Mark current as favorites\tCtrl-F",
                         "Make currently selected publishers favorites");
  publishersMenu->Append(idSelectFavorites, "Select favorites\tCtrl-G",
                         "Select favorite publishers");
  publishersMenu->Check(idSinglePublisher, s.singlePublisher);
  refreshPublisherLabels();
}

void refreshPublisherLabels() {
  const UserSettings& s = settings();
  for (int i = 0; i <= kLastPublisher; ++i) {
    wxMenuItem* item = present[i] ? publishersMenu->FindItem(idFirstPublisher + i) : nullptr;
    if (!item) continue;
    // Built from the table rather than cut out of the old label, so a name never loses text.
    item->SetItemLabel(
        wxControl::EscapeMnemonics(toWx(publisherLabel(i) + colourTag(s.publisherColor[i]))));
  }
}

void selectAllPresentPublishers() {
  UserSettings& s = settings();
  for (int i = 0; i <= kLastPublisher; ++i) {
    if (!present[i]) continue;
    s.publisherSelected[i] = true;
    checkPublisher(i, true);
  }
  s.singlePublisher = false;
  publishersMenu->Check(idSinglePublisher, false);
}

void publisherItemCommand(int id, bool checked) {
  UserSettings& s = settings();
  const int index = id - idFirstPublisher;
  if (index < 0 || index >= kPublisherCount) return;
  if (checked && !s.publisherSelected[index]) s.currentPublisher = index;
  s.publisherSelected[index] = checked;
  if (index != kThesaurusIndex && s.singlePublisher) {
    for (int i = 0; i <= kLastPublisher; ++i) {
      if (i == index || !present[i] || !s.publisherSelected[i]) continue;
      s.publisherSelected[i] = false;
      checkPublisher(i, false);
    }
  }
  apply();
}

void singlePublisherCommand(bool checked) {
  UserSettings& s = settings();
  s.singlePublisher = checked;
  if (checked) {
    if (s.currentPublisher < 0) s.currentPublisher = publisherIndexOfCode("NYT");
    for (int i = 0; i <= kLastPublisher; ++i) {
      if (!present[i]) continue;
      s.publisherSelected[i] = i == s.currentPublisher;
      checkPublisher(i, s.publisherSelected[i]);
    }
  }
  apply();
}

void selectAllPublishersCommand() {
  selectAllPresentPublishers();
  apply();
}

void selectNoPublishersCommand() {
  UserSettings& s = settings();
  for (int i = 0; i <= kLastPublisher; ++i) {
    if (!present[i]) continue;
    s.publisherSelected[i] = false;
    checkPublisher(i, false);
  }
  apply();
}

void colourPublishersCommand(int id) {
  UserSettings& s = settings();
  const int32_t colour = id == idMakeOrange ? Orange : Turquoise;
  for (int i = 0; i <= kLastPublisher; ++i) {
    if (!present[i]) continue;
    if (s.publisherSelected[i]) {
      s.publisherColor[i] = colour;
    } else if (s.publisherColor[i] == colour) {
      s.publisherColor[i] = None;
    }
  }
  refreshPublisherLabels();
  apply();
}

void markFavoritesCommand() {
  UserSettings& s = settings();
  for (int i = 0; i <= kLastPublisher; ++i) s.favoritePublishers[i] = s.publisherSelected[i];
  apply();
}

void selectFavoritesCommand() {
  UserSettings& s = settings();
  for (int i = 0; i <= kLastPublisher; ++i) {
    s.publisherSelected[i] = s.favoritePublishers[i];
    if (present[i]) checkPublisher(i, s.publisherSelected[i]);
  }
  apply();
}
