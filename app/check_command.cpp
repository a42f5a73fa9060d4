#include "app/check_command.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <string>
#include <vector>

#include "app/file_dialog.h"
#include "app/message_box.h"
#include "app/text_encoding.h"
#include "check/check_files.h"
#include "check/check_report.h"
#include "db/database_files.h"
#include "listing/result_sink.h"
#include "search/search.h"

namespace {

// The kinds the builder reads; names in either case, as the readers know them by content anyway.
constexpr const char* kWildcard =
    "Puzzle and clue-use files|*.puz;*.PUZ;*.ipuz;*.IPUZ;*.jpz;*.JPZ;*.xd;*.XD;*.txt;*.TXT;"
    "*.tsv;*.TSV|All files|*";

}  // namespace

void checkPuzzleCommand(Session& session, wxWindow* parent) {
  const wxString chosen = chooseFileToOpen(parent, kCheckPuzzleCaption, kWildcard);
  if (chosen.empty() || !session.sink) return;
  std::vector<CheckedFileResult> files;
  std::vector<std::string> errors;
  {
    wxBusyCursor busy;
    checkFiles(session.db, session.settings, session.runFilters, {pathBytes(chosen.ToStdWstring())},
               files, errors);
  }
  if (!errors.empty()) {
    showMessageBox(parent, toWx(errors.front()), kCheckPuzzleCaption, wxOK | wxICON_ERROR);
    return;
  }
  session.sink->clear();
  writeCheckReport(files, *session.sink);
  session.sink->finish();
}
