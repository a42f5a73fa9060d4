// The start-up question to the update server: is a newer release than "3.1.5" out? Asked at most
// once a week after a notice; bounded in time so that start-up never hangs on the network.
#pragma once

class wxWindow;

// Runs the check against the configured update server; shows the notice with `frame` as parent.
void checkForUpdate(wxWindow* frame);
