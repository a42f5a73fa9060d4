#include "app/history.h"

void QueryHistory::push(const wxString& text) {
  texts_.insert(texts_.begin(), text);
  if (size() > kPlaces) texts_.pop_back();
}

wxString QueryHistory::text(int k) const {
  return k >= 0 && k < size() ? texts_[k] : wxString();
}
