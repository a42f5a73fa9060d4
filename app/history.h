// The five most recent queries of this run, newest first: a plain value, shown in the File menu
// by showHistory (history_menu.h) and never read back from it. Not saved.
#pragma once

#include <wx/string.h>

#include <vector>

class QueryHistory {
 public:
  static constexpr int kPlaces = 5;

  // Puts `text` at position 0, moving the others down; the sixth is dropped. The same text
  // twice takes two places.
  void push(const wxString& text);

  // The number of queries held (0..5).
  int size() const { return static_cast<int>(texts_.size()); }

  // The text of position `k` (0 = newest) exactly as it was typed; "" when there is none.
  wxString text(int k) const;

  void clear() { texts_.clear(); }

 private:
  std::vector<wxString> texts_;  // newest first
};
