// What loading the database found wrong, as a value with a named cause, and the lines a program
// writes for it. The loader only reports; the programs decide what to print and when to stop.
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
};

struct LoadStatus {
  LoadCause cause = LoadCause::Loaded;
  DatabaseFile file = DatabaseFile::Index;  // the file the cause concerns
  std::string dir;                          // the data directory as the loader received it
  std::string path;                         // the path of that file as it was tried

  bool ok() const { return cause == LoadCause::Loaded; }
};

// The line (with its line end) a program writes for a status that is not ok: for any problem
// with the index, "cannot find clueptrs from dir DIR and adjfile PATH"; for the data file,
// "PROGRAM: PATH: " and what is wrong. Empty for an ok status.
std::string loadFailureLine(const LoadStatus& status, std::string_view program);
