#include "tools/builder/commit/staged_output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "db/commit_journal.h"
#include "tools/builder/commit/file_system.h"
#include "tools/builder/commit/journal_protocol.h"
#include "tools/builder/commit/signal_guard.h"

StagedOutput::~StagedOutput() {
  discard();
}

void StagedOutput::discard() {
  if (open_) {
    if (!keepStaging_) removeFlatDirectory(tempDir_);
    disarmSignalGuard();
    open_ = false;
  }
  if (dirFd_ >= 0) {
    if (createdOutDir_) rmdir(outDir_.c_str());  // only when still empty
    close(dirFd_);
    dirFd_ = -1;
  }
}

bool StagedOutput::lock(bool wait, std::ostream* notices, std::string& error) {
  // The lock is the directory's own: a build that removed the directory it had made (its
  // build failed) leaves waiting builds holding a lock on nothing, so they look again.
  for (int attempt = 0;; ++attempt) {
    struct stat st;
    if (stat(outDir_.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) {
        error = outDir_ + " exists and is not a directory";
        return false;
      }
    } else {
      if (!makeDirectories(parentOf(outDir_), error)) return false;
      if (mkdir(outDir_.c_str(), 0777) == 0) {
        createdOutDir_ = true;
      } else if (errno != EEXIST) {
        error = "cannot create " + outDir_ + ": " + systemReason();
        return false;
      }
    }
    dirFd_ = open(outDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) {
      error = "cannot open " + outDir_ + ": " + systemReason();
      return false;
    }
    if (flock(dirFd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) {
        error = "cannot lock " + outDir_ + ": " + systemReason();
        discard();
        return false;
      }
      if (!wait) {
        error = outDir_ + " is being written by another wordlode-build (--no-wait)";
        createdOutDir_ = false;  // the other build's, now
        discard();
        return false;
      }
      if (notices) {
        *notices << "wordlode-build: waiting for another build into " << outDir_ << " to finish\n"
                 << std::flush;
      }
      int locked;
      while ((locked = flock(dirFd_, LOCK_EX)) != 0 && errno == EINTR) {
      }
      if (locked != 0) {
        error = "cannot lock " + outDir_ + ": " + systemReason();
        discard();
        return false;
      }
    }
    if (isSameDirectory(dirFd_, outDir_)) return true;
    close(dirFd_);
    dirFd_ = -1;
    createdOutDir_ = false;
    if (attempt >= 100) {
      error = "cannot lock " + outDir_ + ": it keeps being replaced";
      return false;
    }
  }
}

bool StagedOutput::begin(const std::string& outDir, std::string& error, bool wait,
                         std::ostream* notices) {
  outDir_ = outDir;
  while (outDir_.size() > 1 && outDir_.back() == '/') outDir_.pop_back();
  if (outDir_.empty()) {
    error = "no output directory";
    return false;
  }
  if (outDir_.size() + 64 >= PATH_MAX) {
    error = "output directory name too long: " + outDir_;
    return false;
  }
  if (!lock(wait, notices, error)) return false;
  if (!recoverCommit(outDir_, error)) {
    discard();
    return false;
  }
  std::string pattern = outDir_ + "/" + commit_journal::kStagingPrefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error = "cannot create a temporary directory in " + outDir_ + ": " + systemReason();
    discard();
    return false;
  }
  tempDir_ = pattern;
  tempName_ = tempDir_.substr(outDir_.size() + 1);
  names_.clear();
  scratchCount_ = 0;
  armSignalGuard(tempDir_, createdOutDir_ ? outDir_ : "");
  open_ = true;
  return true;
}

bool StagedOutput::write(const std::string& name, std::string_view bytes, std::string& error,
                         size_t mappedHead) {
  // The head whole, the rest in a few slices a thread.
  std::vector<Piece> pieces;
  const size_t head = std::min(bytes.size(), mappedHead);
  if (head > 0) pieces.push_back({0, head});
  const size_t slices = bytes.size() >= kParallelWriteBytes ? 32 : 1;
  for (size_t k = 0; k < slices; ++k) {
    const size_t begin = head + (bytes.size() - head) * k / slices;
    const size_t end = head + (bytes.size() - head) * (k + 1) / slices;
    if (begin < end) pieces.push_back({begin, end - begin});
  }
  return writeFile(
      name, bytes.size(), pieces,
      [&](size_t k, char* out) {
        std::memcpy(out, bytes.data() + pieces[k].offset, pieces[k].size);
      },
      bytes.data(), error, mappedHead);
}

bool StagedOutput::write(const std::string& name, size_t size, const std::vector<Piece>& pieces,
                         const Fill& fill, std::string& error, size_t mappedHead) {
  return writeFile(name, size, pieces, fill, nullptr, error, mappedHead);
}

bool StagedOutput::writeFile(const std::string& name, size_t size, const std::vector<Piece>& pieces,
                             const Fill& fill, const char* whole, std::string& error,
                             size_t mappedHead) {
  const std::string path = tempDir_ + "/" + name;
  // Named to the guard first, so that a signal meanwhile removes it too.
  if (!open_ || !guardStagedFile(path)) {
    error = "cannot write " + path;
    return false;
  }
  names_.push_back(name);
  return writeNewFile(path, size, pieces, fill, whole, mappedHead, error);
}

int StagedOutput::scratch(std::string& path, std::string& error) {
  if (!open_) {
    error = "no temporary directory for scratch files";
    return -1;
  }
  path = tempDir_ + "/" + scratchFileName(scratchCount_);
  // Counted first, so that a signal meanwhile removes it too.
  guardScratchFiles(++scratchCount_);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write " + path + ": " + systemReason();
    return -1;
  }
  hooks_.reached("scratch");
  return fd;
}

bool StagedOutput::commit(std::string& error) {
  if (!open_) {
    error = "nothing to commit";
    return false;
  }
  if (!syncDirectory(tempDir_)) {
    error = "cannot write " + tempDir_ + ": " + systemReason();
    return false;
  }
  hooks_.reached("staged");
  // Everything that can be known to fail is looked at before OUTDIR changes.
  commit_journal::Journal journal;
  if (!planCommit(outDir_, tempName_, names_, journal, error)) return false;
  // From the journal on, readers find each file through it; signals are held back until the
  // files are in place or OUTDIR is as it was.
  SignalHold hold;
  switch (applyCommit(outDir_, journal, hooks_, error)) {
    case CommitOutcome::moved:
      break;
    case CommitOutcome::unfinished:
      keepStaging_ = true;
      hold.actOnHeld();
      return false;
    case CommitOutcome::restored:
      hold.actOnHeld();
      return false;
  }
  hooks_.reached("done");
  removeFlatDirectory(tempDir_);
  hold.dropHeld();
  open_ = false;
  close(dirFd_);  // the build is over: the next one may start
  dirFd_ = -1;
  createdOutDir_ = false;
  return true;
}
