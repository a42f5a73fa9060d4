// The commit journal of a database directory, written by wordlode-build and read by every
// program that opens the database.
//
// A build stages its files in a temporary directory inside the database directory and, while
// it moves them into place, keeps the journal ".wordlode-commit" there: it names the staging
// directory and the files, and whether the move goes forward (to the new files) or back (to the
// old ones, after a failure). While the journal exists the current version of each file is
// found through it; without one the directory's own files are one whole database. A build that
// finds a journal left by a killed build completes it first. docs/database-format.md describes
// the protocol.
#pragma once

#include <string>
#include <vector>

namespace commit_journal {

constexpr const char* kJournalName = ".wordlode-commit";
constexpr const char* kStagingPrefix = ".wordlode-build.tmp-";
// Where a staged file's predecessor is kept during the move: "<staging>/<prefix><name>".
constexpr const char* kOldPrefix = "old-";

struct JournalFile {
  std::string name;
  bool replaces = false;  // the directory held a file of that name before the commit
};

struct Journal {
  std::string id;       // unique to one commit
  std::string staging;  // the staging directory's name inside the database directory
  bool forward = true;  // false: the move is being undone
  std::vector<JournalFile> files;
};

// The journal's text, and its reading: false for a text that is no well-formed journal (file
// names must be plain names, the staging directory one of kStagingPrefix).
std::string formatJournal(const Journal& journal);
bool parseJournal(const std::string& text, Journal& journal);

enum class JournalState { None, Present, Unreadable };
// Reads the journal of `dir`. Present fills `journal` and `text` (the raw text).
JournalState readJournal(const std::string& dir, Journal& journal, std::string& text);

// Where the current version of `name` is while `journal` holds: the staged or the kept old
// file when that still exists, else the directory's own; "" when the file has no current
// version (a file the undone commit added).
std::string currentPath(const std::string& dir, const Journal& journal, const std::string& name);

// Opens `names` in `dir` (O_NONBLOCK, regular files only, -1 for one that is missing or no
// regular file) as one consistent set: all from the database before a commit or all from the
// one after it, whatever commit runs meanwhile. The caller owns the descriptors.
std::vector<int> openConsistent(const std::string& dir, const std::vector<std::string>& names);

}  // namespace commit_journal
