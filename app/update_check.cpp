#include "app/update_check.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <ctime>
#include <optional>

#include "app/http_get.h"
#include "app/message_box.h"
#include "search/search.h"

#ifndef WORDLODE_UPDATE_HOST
#define WORDLODE_UPDATE_HOST "updates.wordlode.invalid"
#endif

namespace {

// A damaged settings file can hold any time at all; one far in the past must not overflow.
bool reminderDue(int64_t now, int64_t lastNotice) {
  int64_t elapsed;
  if (__builtin_sub_overflow(now, lastNotice, &elapsed)) return lastNotice < 0;
  return elapsed >= kUpdateReminderSeconds;
}

}  // namespace

std::string updateNoticeText(const VersionNumber& remote, const std::string& host) {
  return "Version " + versionText(remote) +
         " of the clue database is now available (you are running version " + kProgramVersion +
         ").  When you have a chance, you might want to download and install the latest version "
         "from http://" +
         host + "/clue";
}

void checkForUpdate(wxWindow* frame, Session& session, const std::string& host,
                    std::chrono::milliseconds timeout, int64_t now) {
  if (!reminderDue(now, session.lastUpdateNotice)) return;
  std::optional<std::string> reply = httpGetBody(host, "/v", timeout);
  if (!reply) return;
  // Only the numbers read from the reply reach the notice: the reply comes over plain HTTP and
  // none of its text is shown as if it were ours.
  VersionNumber remote = parseVersion(*reply);
  if (!isNewer(remote, parseVersion(kProgramVersion))) return;

  session.lastUpdateNotice = now;
  applySettings(session);
  wxBusyCursor busy;
  showMessageBox(frame, wxString(updateNoticeText(remote, host)), "Update available",
                 wxOK | wxCANCEL | wxICON_WARNING);
}

void checkForUpdate(wxWindow* frame, Session& session) {
  checkForUpdate(frame, session, WORDLODE_UPDATE_HOST, kUpdateCheckTimeout,
                 static_cast<int64_t>(std::time(nullptr)));
}
