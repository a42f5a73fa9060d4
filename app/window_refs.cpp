/*
 * Defines the window pointers, null until start-up sets them, and the one session, which is built
 * on the first call of appSession.
 */
#include "app/window_refs.h"

#include "search/search.h"

wxTextCtrl* resultCtrl = nullptr;
MyTextCtrl* entryCtrl = nullptr;
wxButton* googleButton = nullptr;
wxButton* wikipediaButton = nullptr;
wxButton* onelookButton = nullptr;
wxMenu* fileMenu = nullptr;
wxMenu* sortingMenu = nullptr;
wxMenu* difficultyMenu = nullptr;
wxMenu* publishersMenu = nullptr;
wxMenu* displayMenu = nullptr;

Session& appSession() {
  static Session session;
  return session;
}
