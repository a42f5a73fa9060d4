#include "db/load_status.h"

#include <utility>

namespace {

bool cannotOpen(LoadCause cause) {
  return cause == LoadCause::Missing || cause == LoadCause::NotRegularFile ||
         cause == LoadCause::Unreadable;
}

std::string whatIsWrong(const LoadStatus& status) {
  std::string what;
  switch (status.cause) {
    case LoadCause::Loaded:
      break;
    case LoadCause::Missing:
      what = "no such file";
      break;
    case LoadCause::NotRegularFile:
      what = "not a regular file";
      break;
    case LoadCause::Unreadable:
      what = "cannot be read";
      break;
    case LoadCause::Truncated:
      what = "truncated at byte " + std::to_string(status.at);
      break;
    case LoadCause::CountsDoNotFit:
      what = "counts that do not fit";
      break;
    case LoadCause::Mismatched:
      what = "damaged database, clueptrs and cluedata do not belong together";
      break;
    case LoadCause::Changed:
      what = "changed while it was read";
      break;
  }
  if (!status.detail.empty()) what += " (" + status.detail + ")";
  return what;
}

}  // namespace

LoadStatus loadProblem(LoadCause cause, DatabaseFile file, std::string detail, uint64_t at) {
  LoadStatus status;
  status.cause = cause;
  status.file = file;
  status.detail = std::move(detail);
  status.at = at;
  return status;
}

std::string loadFailureLine(const LoadStatus& status, std::string_view program,
                            IndexLine indexLine) {
  if (status.ok()) return {};
  std::string line(program);
  line += ": ";
  // The index's line keeps the wording every earlier version wrote, which scripts may match.
  if (status.file == DatabaseFile::Index && cannotOpen(status.cause)) {
    if (indexLine == IndexLine::Bare) line.clear();
    return line + "cannot find clueptrs from dir " + status.dir + " and adjfile " + status.path +
           "\n";
  }
  line += status.path;
  line += status.cause == LoadCause::Changed ? " " : ": ";
  line += whatIsWrong(status);
  line += '\n';
  return line;
}

std::string readFaultLine(const LoadStatus& fault, std::string_view program,
                          std::string_view path) {
  LoadStatus status = fault;
  status.path = path;
  return loadFailureLine(status, program);
}

std::string loadFailureHint(std::string_view program) {
  std::string line(program);
  line += ": a database is made with wordlode-build (see wordlode-build --help)\n";
  return line;
}
