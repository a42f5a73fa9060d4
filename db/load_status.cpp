#include "db/load_status.h"

namespace {

std::string_view whatIsWrong(LoadCause cause) {
  switch (cause) {
    case LoadCause::Loaded:
      break;
    case LoadCause::Missing:
      return "no such file";
    case LoadCause::NotRegularFile:
      return "not a regular file";
    case LoadCause::Unreadable:
      return "cannot be read";
  }
  return {};
}

}  // namespace

std::string loadFailureLine(const LoadStatus& status, std::string_view program) {
  if (status.ok()) return {};
  // The index's line keeps the wording every earlier version wrote, which scripts may match.
  if (status.file == DatabaseFile::Index) {
    return "cannot find clueptrs from dir " + status.dir + " and adjfile " + status.path + "\n";
  }
  std::string line(program);
  line += ": ";
  line += status.path;
  line += ": ";
  line += whatIsWrong(status.cause);
  line += '\n';
  return line;
}
