// What loading the database, or a later block read, found wrong, as a value with a named cause,
// and the lines a program writes for it. The loader only reports; the programs decide what to
// print and when to stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The two database files of a data directory.
enum class DatabaseFile { Index, Data };  // clueptrs, cluedata

enum class LoadCause {
  Loaded,          // nothing wrong
  Missing,         // the file does not exist
  NotRegularFile,  // a directory, FIFO, device or socket by the file's name
  Unreadable,      // it exists but cannot be opened or read
  Truncated,       // the file ends at byte `at`, before what its counts or the index need
  CountsDoNotFit,  // a count beyond what the format can hold
  Mismatched,      // the two files do not belong together: a damaged database
  Changed,         // the file changed in place after it was loaded (found by a block read)
};

struct LoadStatus {
  LoadCause cause = LoadCause::Loaded;
  DatabaseFile file = DatabaseFile::Index;  // the file the cause concerns
  std::string dir;                          // the data directory as the loader received it
  std::string path;                         // the path of that file as it was tried
  uint64_t at = 0;                          // Truncated: the size of the file
  std::string detail;                       // what the file holds that does not fit, if known

  bool ok() const { return cause == LoadCause::Loaded; }
};

// A status with `cause` for `file` and `detail`, the paths left for the caller to fill.
LoadStatus loadProblem(LoadCause cause, DatabaseFile file, std::string detail, uint64_t at = 0);

// How the line for an index that cannot be opened begins: bare, in the wording the window has
// always written, or with the program's name, as every other line of the command line does.
enum class IndexLine { Bare, Prefixed };

// The line (with its line end) a program writes for a status that is not ok: when the index
// cannot be opened, "cannot find clueptrs from dir DIR and adjfile PATH" (after "PROGRAM: " when
// Prefixed); for a changed file "PROGRAM: PATH changed while it was read"; otherwise
// "PROGRAM: PATH: " and what is wrong. Empty for an ok status.
std::string loadFailureLine(const LoadStatus& status, std::string_view program,
                            IndexLine indexLine = IndexLine::Bare);

// The line a program writes for a problem that a block read found in the data file at `path`
// (ClueDatabase::readFault): loadFailureLine for it, with that path.
std::string readFaultLine(const LoadStatus& fault, std::string_view program, std::string_view path);

// The line the command-line program writes after a load failure's: how a database is made.
std::string loadFailureHint(std::string_view program);
