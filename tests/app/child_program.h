// Running the real window program as a child on the tests' display, for the start-up cases that
// end the process: a message box it shows is closed as a user would close it, so that the
// child goes on to its end instead of waiting for a person.
#pragma once

#include <string>

struct ChildOutcome {
  int status = -1;      // the wait status from waitpid
  int boxesClosed = 0;  // windows titled `caption` that appeared and were closed
};

// Runs `command` with /bin/sh and, until it ends, closes every top-level window titled
// `caption` that it maps on the display (a delete request from the window manager's close
// button). `command` should bound its own run time (timeout).
ChildOutcome runClosingBoxes(const std::string& command, const std::string& caption);
