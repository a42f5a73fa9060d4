// The process-wide window references, each set once during start-up, and the session the
// window runs its queries in.
#pragma once

class wxButton;
class wxMenu;
class wxTextCtrl;
class MyTextCtrl;
struct Session;

extern wxTextCtrl* resultCtrl;
extern MyTextCtrl* entryCtrl;
extern wxButton* googleButton;
extern wxButton* wikipediaButton;
extern wxButton* onelookButton;
extern wxMenu* fileMenu;
extern wxMenu* sortingMenu;
extern wxMenu* difficultyMenu;
extern wxMenu* publishersMenu;
extern wxMenu* displayMenu;

// The database, the settings, currentQuery and the result sink of the window.
Session& appSession();
