// The application object: runs the start-up sequence and hands over to the event loop.
#pragma once

#include <wx/app.h>

class MyApp : public wxApp {
 public:
  // Prepares the locale and paths, then runs the start-up sequence; always true.
  bool OnInit() override;
};
