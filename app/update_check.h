// The start-up question to the update server: is a newer release than "3.1.5" out? Asked at most
// once a week after a notice; bounded in time so that start-up never hangs on the network.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "app/version_number.h"

class wxWindow;
struct Session;

// After a notice, the next question is asked no sooner than this (seven days, in seconds).
constexpr int64_t kUpdateReminderSeconds = 604800;

// The longest the check may hold up start-up; after it the check counts as failed.
constexpr std::chrono::milliseconds kUpdateCheckTimeout{5000};

// Runs the check against the configured update server with the session's lastUpdateNotice;
// shows the notice with `frame` as parent.
void checkForUpdate(wxWindow* frame, Session& session);

// The check itself, with everything it depends on given: `session` holds lastUpdateNotice and
// is saved with applySettings when a notice is shown; `host` ("name[:port]") is the update
// server; `timeout` bounds the whole request; `now` is the current time in seconds since 1970.
// A failed or late request, or a release that is not newer, shows nothing and saves nothing.
void checkForUpdate(wxWindow* frame, Session& session, const std::string& host,
                    std::chrono::milliseconds timeout, int64_t now);

// The notice's text for the newer release `remote` on the update server `host`.
std::string updateNoticeText(const VersionNumber& remote, const std::string& host);
