#include "tools/builder/commit/journal_protocol.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "tools/builder/commit/file_system.h"

namespace cj = commit_journal;

namespace {

std::string newCommitId() {
  unsigned char bytes[12];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    const uint64_t fallback = static_cast<uint64_t>(time(nullptr)) * 1000003u ^ getpid();
    std::memcpy(bytes, &fallback, 8);
    std::memset(bytes + 8, 0, 4);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id += kHex[b >> 4];
    id += kHex[b & 15];
  }
  return id + "-" + std::to_string(getpid());
}

// Writes the journal into `staging`, then renames it into `dir` in one step and flushes both.
bool writeJournal(const std::string& dir, const std::string& staging, const cj::Journal& journal) {
  const std::string text = cj::formatJournal(journal);
  const std::string temp = staging + "/journal";
  const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), (dir + "/" + cj::kJournalName).c_str()) == 0;
  return ok && syncDirectory(dir);
}

bool removeJournal(const std::string& dir) {
  return unlink((dir + "/" + cj::kJournalName).c_str()) == 0 && syncDirectory(dir);
}

// Moves every staged file that is not yet in place into place.
bool redo(const std::string& dir, const cj::Journal& journal, std::string& error) {
  const std::string staging = dir + "/" + journal.staging;
  for (const auto& file : journal.files) {
    const std::string from = staging + "/" + file.name, to = dir + "/" + file.name;
    if (pathExists(from) && rename(from.c_str(), to.c_str()) != 0) {
      error = "cannot move " + from + " to " + to + ": " + systemReason();
      return false;
    }
  }
  return syncDirectory(dir);
}

// Puts every kept old file back and removes the files the commit added.
bool undo(const std::string& dir, const cj::Journal& journal, std::string& error) {
  const std::string staging = dir + "/" + journal.staging;
  for (const auto& file : journal.files) {
    const std::string to = dir + "/" + file.name;
    if (file.replaces) {
      const std::string old = staging + "/" + cj::kOldPrefix + file.name;
      if (pathExists(old) && rename(old.c_str(), to.c_str()) != 0) {
        error = "cannot move " + old + " back to " + to + ": " + systemReason();
        return false;
      }
    } else if (!pathExists(staging + "/" + file.name) && unlink(to.c_str()) != 0 &&
               errno != ENOENT) {
      error = "cannot remove " + to + ": " + systemReason();
      return false;
    }
  }
  return syncDirectory(dir);
}

// A move the hooks have fail fails as the file system would, with errno set.
bool failing(CommitHooks& hooks, const std::string& step) {
  if (!hooks.failsAt(step)) return false;
  errno = EIO;
  return true;
}

// Moves the journal's files from `staging` into `dir` in its order, each old file first into
// `staging` (kept for putting back); false with what is wrong at the first that fails.
bool moveFilesIn(const std::string& dir, const std::string& staging, const cj::Journal& journal,
                 CommitHooks& hooks, std::string& error) {
  for (const auto& file : journal.files) {
    const std::string from = staging + "/" + file.name, to = dir + "/" + file.name;
    if (file.replaces) {
      // The old file is kept until the end, so that a failure can put it back.
      const std::string old = staging + "/" + cj::kOldPrefix + file.name;
      if (failing(hooks, "away-" + file.name) || rename(to.c_str(), old.c_str()) != 0) {
        error = "cannot move " + to + " to " + old + ": " + systemReason();
        return false;
      }
      hooks.reached("away-" + file.name);
    }
    if (failing(hooks, "in-" + file.name) || rename(from.c_str(), to.c_str()) != 0) {
      error = "cannot move " + from + " to " + to + ": " + systemReason();
      return false;
    }
    hooks.reached("in-" + file.name);
  }
  return true;
}

// Puts the old files of a failed move back, the journal turned backward first; false (with
// why added to `error`) when that fails, the journal and the kept files then left in place.
bool moveFilesBack(const std::string& dir, const std::string& staging, cj::Journal& journal,
                   CommitHooks& hooks, std::string& error) {
  // Back to the old files: the journal says so first, so that a reader (or, after a crash,
  // the next build) goes the same way.
  journal.forward = false;
  writeJournal(dir, staging, journal);
  hooks.reached("back");
  std::string why;
  if (undo(dir, journal, why)) {
    removeJournal(dir);
    return true;
  }
  error += "; " + why + " (the next build into it puts the old files back)";
  return false;
}

}  // namespace

bool recoverCommit(const std::string& dir, std::string& error) {
  cj::Journal journal;
  std::string text;
  switch (cj::readJournal(dir, journal, text)) {
    case cj::JournalState::None:
      break;
    case cj::JournalState::Unreadable:
      error = "cannot read " + dir + "/" + cj::kJournalName +
              ", left by an earlier build: the database there may be mixed";
      return false;
    case cj::JournalState::Present: {
      std::string why;
      if (!(journal.forward ? redo(dir, journal, why) : undo(dir, journal, why)) ||
          !removeJournal(dir)) {
        error = "cannot complete the commit an earlier build left in " + dir + ": " +
                (why.empty() ? systemReason() : why);
        return false;
      }
      break;
    }
  }
  std::vector<std::string> stale;
  if (DIR* d = opendir(dir.c_str())) {
    while (const dirent* e = readdir(d)) {
      if (std::strncmp(e->d_name, cj::kStagingPrefix, std::strlen(cj::kStagingPrefix)) == 0) {
        stale.push_back(e->d_name);
      }
    }
    closedir(d);
  }
  for (const auto& name : stale) removeFlatDirectory(dir + "/" + name);
  return true;
}

bool planCommit(const std::string& dir, const std::string& staging,
                const std::vector<std::string>& names, cj::Journal& journal, std::string& error) {
  journal.id = newCommitId();
  journal.staging = staging;
  for (const auto& name : names) {
    const std::string to = dir + "/" + name;
    struct stat st;
    if (lstat(to.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        error = "cannot replace " + to + ": it is a directory";
        return false;
      }
      journal.files.push_back({name, true});
    } else if (errno == ENOENT) {
      journal.files.push_back({name, false});
    } else {
      error = "cannot replace " + to + ": " + systemReason();
      return false;
    }
  }
  return true;
}

CommitOutcome applyCommit(const std::string& dir, cj::Journal& journal, CommitHooks& hooks,
                          std::string& error) {
  const std::string staging = dir + "/" + journal.staging;
  if (!writeJournal(dir, staging, journal)) {
    error = "cannot write " + dir + "/" + cj::kJournalName + ": " + systemReason();
    unlink((dir + "/" + cj::kJournalName).c_str());
    return CommitOutcome::restored;
  }
  hooks.reached("journal");
  bool moved = moveFilesIn(dir, staging, journal, hooks, error);
  if (moved && !syncDirectory(dir)) {
    error = "cannot write " + dir + ": " + systemReason();
    moved = false;
  }
  if (!moved) {
    return moveFilesBack(dir, staging, journal, hooks, error) ? CommitOutcome::restored
                                                              : CommitOutcome::unfinished;
  }
  hooks.reached("moved");
  removeJournal(dir);
  return CommitOutcome::moved;
}
