#include "tools/builder/staged_output.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/parallel.h"
#include "db/commit_journal.h"

namespace cj = commit_journal;

namespace {

// What the signal handler removes: plain arrays, since a handler may not allocate.
constexpr int kMaxFiles = 8;
char gTempDir[PATH_MAX];
char gCreatedOutDir[PATH_MAX];  // OUTDIR when this build made it, removed with it while empty
char gTempFiles[kMaxFiles][PATH_MAX];
volatile sig_atomic_t gTempFileCount = 0;
// Scratch files are "scratch-N" in the temporary directory, N from 0 to gScratchCount - 1.
constexpr const char kScratchPrefix[] = "/scratch-";
volatile sig_atomic_t gScratchCount = 0;
const int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPreviousActions[3];
bool gInstalled[3];

// While files move the signals are blocked in the committing thread; one that another thread
// takes meanwhile is only noted here, for the commit to act on when it ends.
volatile sig_atomic_t gCommitting = 0;
volatile sig_atomic_t gHeldSignal = 0;

// Async-signal-safe: the names are put together by hand.
void removeScratchFiles() {
  char path[PATH_MAX + 32];
  size_t base = 0;
  while (gTempDir[base] != '\0') {
    path[base] = gTempDir[base];
    ++base;
  }
  for (size_t k = 0; kScratchPrefix[k] != '\0'; ++k) path[base++] = kScratchPrefix[k];
  for (int i = 0; i < gScratchCount; ++i) {
    char digits[16];
    int n = 0;
    for (unsigned v = static_cast<unsigned>(i); n == 0 || v > 0; v /= 10) {
      digits[n++] = static_cast<char>('0' + v % 10);
    }
    size_t at = base;
    while (n > 0) path[at++] = digits[--n];
    path[at] = '\0';
    unlink(path);
  }
}

void removeTempAndDie(int sig) {
  if (gCommitting) {
    gHeldSignal = sig;
    return;
  }
  for (int i = 0; i < gTempFileCount; ++i) unlink(gTempFiles[i]);
  removeScratchFiles();
  rmdir(gTempDir);
  if (gCreatedOutDir[0] != '\0') rmdir(gCreatedOutDir);
  signal(sig, SIG_DFL);
  raise(sig);
}

// A signal that was ignored when the build began (nohup, a shell's background job) stays
// ignored: the caller asked for the build to go on through it.
void installHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = removeTempAndDie;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) {
    sigaction(kCaughtSignals[i], nullptr, &gPreviousActions[i]);
    gInstalled[i] = gPreviousActions[i].sa_handler != SIG_IGN;
    if (gInstalled[i]) sigaction(kCaughtSignals[i], &action, nullptr);
  }
}

void restoreHandlers() {
  for (int i = 0; i < 3; ++i) {
    if (gInstalled[i]) sigaction(kCaughtSignals[i], &gPreviousActions[i], nullptr);
    gInstalled[i] = false;
  }
  gTempFileCount = 0;
  gScratchCount = 0;
}

// Drops the held-back signals that arrived while the files moved.
void dropPendingSignals(const sigset_t& held) {
  sigset_t pending;
  const struct timespec now = {0, 0};
  while (sigpending(&pending) == 0) {
    bool any = false;
    for (int sig : kCaughtSignals) any = any || sigismember(&pending, sig) == 1;
    if (!any || sigtimedwait(&held, nullptr, &now) < 0) break;
  }
}

sigset_t caughtSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCaughtSignals) sigaddset(&set, sig);
  return set;
}

std::string reason() {
  return std::strerror(errno);
}

bool syncPath(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

std::string parentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p
bool makeDirectories(const std::string& path, std::string& error) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = "cannot create " + path + ": not a directory";
    return false;
  }
  const std::string parent = parentOf(path);
  if (parent != path && !makeDirectories(parent, error)) return false;
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    error = "cannot create " + path + ": " + reason();
    return false;
  }
  return true;
}

// Large files are filled in a shared mapping by several threads, which the kernel takes in
// parallel, where write() calls on one file would queue behind its lock. The space is allocated
// first, so a full disk is an error here and not a fault while filling.
constexpr size_t kParallelWriteBytes = size_t{64} << 20;

bool writeMapped(int fd, size_t size, const std::vector<StagedOutput::Piece>& pieces,
                 const StagedOutput::Fill& fill, size_t mappedHead, const std::string& path,
                 std::string& error) {
  const int failed = posix_fallocate(fd, 0, static_cast<off_t>(size));
  if (failed != 0) {
    error = "cannot write " + path + ": " + std::strerror(failed);
    return false;
  }
  void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    error = "cannot write " + path + ": " + reason();
    return false;
  }
  auto* out = static_cast<char*>(map);
  // The head readers map at once (the pieces that start in it) is written with write calls
  // meanwhile: the system then caches it in large pieces (where it can), which such a reader,
  // as the command-line tool with the entry list at the start of cluedata, maps far faster
  // than page after page. The rest stays in small pieces, so a reader that touches a few
  // blocks of it maps only pages near them. Each piece's pages leave this process's memory
  // once filled (the file keeps them).
  size_t headPieces = 0;
  while (headPieces < pieces.size() && pieces[headPieces].offset < mappedHead) ++headPieces;
  const unsigned threads = std::max(1u, std::min(8u, usableCores()));
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  std::atomic<size_t> next{headPieces};
  bool written = true;
  std::string writeFailure;
  // Part 0 writes the head; the others fill the rest's pieces as each comes free, all at once.
  runInParallel(threads + 1, threads + 1, [&](unsigned part) {
    if (part > 0) {
      for (size_t k; (k = next.fetch_add(1)) < pieces.size();) {
        const StagedOutput::Piece& piece = pieces[k];
        fill(k, out + piece.offset);
        const size_t first = (piece.offset + page - 1) / page * page;
        const size_t last = (piece.offset + piece.size) / page * page;
        if (first < last) madvise(out + first, last - first, MADV_DONTNEED);
        // Its writing to disk starts now, while the next pieces are filled.
        sync_file_range(fd, static_cast<off_t>(piece.offset), static_cast<off_t>(piece.size),
                        SYNC_FILE_RANGE_WRITE);
      }
      return;
    }
    std::string head;
    for (size_t k = 0; k < headPieces && written; ++k) {
      head.resize(pieces[k].size);
      fill(k, &head[0]);
      for (size_t done = 0; done < head.size();) {
        const ssize_t n = pwrite(fd, head.data() + done, head.size() - done,
                                 static_cast<off_t>(pieces[k].offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          written = false;
          writeFailure = reason();
          break;
        }
        done += static_cast<size_t>(n);
      }
    }
  });
  if (!written) {
    munmap(map, size);
    error = "cannot write " + path + ": " + writeFailure;
    return false;
  }
  const bool synced = msync(map, size, MS_SYNC) == 0;
  munmap(map, size);
  if (!synced || fsync(fd) != 0) {
    error = "cannot write " + path + ": " + reason();
    return false;
  }
  return true;
}

// Test hooks: WORDLODE_BUILD_KILL_AT names a step of the commit after which the process kills
// itself (SIGKILL, which nothing can clean up after), WORDLODE_BUILD_INTERRUPT_AT one after
// which it raises SIGINT, WORDLODE_BUILD_STOP_AT one after which it stops (SIGSTOP) until it is
// continued, WORDLODE_BUILD_FAIL_AT a move that fails as if the file system refused it. Steps:
// "staged", "journal", "away-NAME", "in-NAME", "moved", "done", "back" (the journal turned
// back after a failed move), and "scratch" (a scratch file created).
void reached(const std::string& step) {
  static const char* killAt = std::getenv("WORDLODE_BUILD_KILL_AT");
  static const char* interruptAt = std::getenv("WORDLODE_BUILD_INTERRUPT_AT");
  static const char* stopAt = std::getenv("WORDLODE_BUILD_STOP_AT");
  if (killAt && step == killAt) raise(SIGKILL);
  if (interruptAt && step == interruptAt) raise(SIGINT);
  if (stopAt && step == stopAt) raise(SIGSTOP);
}

bool failsAt(const std::string& step) {
  static const char* failAt = std::getenv("WORDLODE_BUILD_FAIL_AT");
  if (!failAt || step != failAt) return false;
  errno = EIO;
  return true;
}

bool exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Removes a staging directory of flat files.
void removeStaging(const std::string& dir) {
  if (DIR* d = opendir(dir.c_str())) {
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    for (const auto& name : names) unlink((dir + "/" + name).c_str());
  }
  rmdir(dir.c_str());
}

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
  return ok && syncPath(dir);
}

bool removeJournal(const std::string& dir) {
  return unlink((dir + "/" + cj::kJournalName).c_str()) == 0 && syncPath(dir);
}

// Moves every staged file that is not yet in place into place.
bool redo(const std::string& dir, const cj::Journal& journal, std::string& error) {
  const std::string staging = dir + "/" + journal.staging;
  for (const auto& file : journal.files) {
    const std::string from = staging + "/" + file.name, to = dir + "/" + file.name;
    if (exists(from) && rename(from.c_str(), to.c_str()) != 0) {
      error = "cannot move " + from + " to " + to + ": " + reason();
      return false;
    }
  }
  return syncPath(dir);
}

// Puts every kept old file back and removes the files the commit added.
bool undo(const std::string& dir, const cj::Journal& journal, std::string& error) {
  const std::string staging = dir + "/" + journal.staging;
  for (const auto& file : journal.files) {
    const std::string to = dir + "/" + file.name;
    if (file.replaces) {
      const std::string old = staging + "/" + cj::kOldPrefix + file.name;
      if (exists(old) && rename(old.c_str(), to.c_str()) != 0) {
        error = "cannot move " + old + " back to " + to + ": " + reason();
        return false;
      }
    } else if (!exists(staging + "/" + file.name) && unlink(to.c_str()) != 0 && errno != ENOENT) {
      error = "cannot remove " + to + ": " + reason();
      return false;
    }
  }
  return syncPath(dir);
}

// Under the lock: a journal left by a killed build is completed, in its direction, and the
// temporary directories of dead builds are removed.
bool recover(const std::string& dir, std::string& error) {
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
                (why.empty() ? reason() : why);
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
  for (const auto& name : stale) removeStaging(dir + "/" + name);
  return true;
}

bool sameDirectory(int fd, const std::string& path) {
  struct stat locked, named;
  return fstat(fd, &locked) == 0 && stat(path.c_str(), &named) == 0 && S_ISDIR(named.st_mode) &&
         locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

// A journal for moving the staged files `names` into `outDir`, each marked by whether it
// replaces a file there; false with what is wrong when one would replace a directory or cannot
// be looked at.
bool planJournal(const std::string& outDir, const std::string& staging,
                 const std::vector<std::string>& names, cj::Journal& journal, std::string& error) {
  journal.id = newCommitId();
  journal.staging = staging;
  for (const auto& name : names) {
    const std::string to = outDir + "/" + name;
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
      error = "cannot replace " + to + ": " + reason();
      return false;
    }
  }
  return true;
}

// Moves the journal's files from `tempDir` into `outDir` in its order, each old file first
// into `tempDir` (kept for putting back); false with what is wrong at the first that fails.
bool moveFilesIn(const std::string& outDir, const std::string& tempDir, const cj::Journal& journal,
                 std::string& error) {
  for (const auto& file : journal.files) {
    const std::string from = tempDir + "/" + file.name, to = outDir + "/" + file.name;
    if (file.replaces) {
      // The old file is kept until the end, so that a failure can put it back.
      const std::string old = tempDir + "/" + cj::kOldPrefix + file.name;
      if (failsAt("away-" + file.name) || rename(to.c_str(), old.c_str()) != 0) {
        error = "cannot move " + to + " to " + old + ": " + reason();
        return false;
      }
      reached("away-" + file.name);
    }
    if (failsAt("in-" + file.name) || rename(from.c_str(), to.c_str()) != 0) {
      error = "cannot move " + from + " to " + to + ": " + reason();
      return false;
    }
    reached("in-" + file.name);
  }
  return true;
}

// Puts the old files of a failed move back, the journal turned backward first; false (with
// why added to `error`) when that fails, the journal and the kept files then left in place.
bool moveFilesBack(const std::string& outDir, const std::string& tempDir, cj::Journal& journal,
                   std::string& error) {
  // Back to the old files: the journal says so first, so that a reader (or, after a crash,
  // the next build) goes the same way.
  journal.forward = false;
  writeJournal(outDir, tempDir, journal);
  reached("back");
  std::string why;
  if (undo(outDir, journal, why)) {
    removeJournal(outDir);
    return true;
  }
  // The journal and the kept files stay for the next build to complete.
  error += "; " + why + " (the next build into it puts the old files back)";
  return false;
}

}  // namespace

StagedOutput::~StagedOutput() {
  discard();
}

void StagedOutput::discard() {
  if (open_) {
    if (!keepStaging_) removeStaging(tempDir_);
    restoreHandlers();
    open_ = false;
  }
  if (dirFd_ >= 0) {
    if (createdOutDir_) rmdir(outDir_.c_str());  // only when still empty
    close(dirFd_);
    dirFd_ = -1;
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
        error = "cannot create " + outDir_ + ": " + reason();
        return false;
      }
    }
    dirFd_ = open(outDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) {
      error = "cannot open " + outDir_ + ": " + reason();
      return false;
    }
    if (flock(dirFd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) {
        error = "cannot lock " + outDir_ + ": " + reason();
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
        error = "cannot lock " + outDir_ + ": " + reason();
        discard();
        return false;
      }
    }
    if (sameDirectory(dirFd_, outDir_)) break;
    close(dirFd_);
    dirFd_ = -1;
    createdOutDir_ = false;
    if (attempt >= 100) {
      error = "cannot lock " + outDir_ + ": it keeps being replaced";
      return false;
    }
  }
  if (!recover(outDir_, error)) {
    discard();
    return false;
  }
  std::string pattern = outDir_ + "/" + cj::kStagingPrefix + "XXXXXX";
  if (!mkdtemp(pattern.data())) {
    error = "cannot create a temporary directory in " + outDir_ + ": " + reason();
    discard();
    return false;
  }
  tempDir_ = pattern;
  tempName_ = tempDir_.substr(outDir_.size() + 1);
  names_.clear();
  scratchCount_ = 0;
  std::strcpy(gTempDir, tempDir_.c_str());
  std::strcpy(gCreatedOutDir, createdOutDir_ ? outDir_.c_str() : "");
  gTempFileCount = 0;
  gScratchCount = 0;
  installHandlers();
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
  if (!open_ || names_.size() >= static_cast<size_t>(kMaxFiles) || path.size() >= PATH_MAX) {
    error = "cannot write " + path;
    return false;
  }
  std::strcpy(gTempFiles[gTempFileCount], path.c_str());
  gTempFileCount = gTempFileCount + 1;
  names_.push_back(name);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "cannot write " + path + ": " + reason();
    return false;
  }
  if (size >= kParallelWriteBytes) {
    const bool ok = writeMapped(fd, size, pieces, fill, mappedHead, path, error);
    close(fd);
    return ok;
  }
  std::string filled;
  if (!whole) {
    filled.resize(size);
    for (size_t k = 0; k < pieces.size(); ++k) fill(k, &filled[pieces[k].offset]);
    whole = filled.data();
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, whole + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = "cannot write " + path + ": " + (n < 0 ? reason() : "nothing written");
      close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (fsync(fd) != 0) {
    error = "cannot write " + path + ": " + reason();
    close(fd);
    return false;
  }
  if (close(fd) != 0) {
    error = "cannot write " + path + ": " + reason();
    return false;
  }
  return true;
}

int StagedOutput::scratch(std::string& path, std::string& error) {
  if (!open_) {
    error = "no temporary directory for scratch files";
    return -1;
  }
  path = tempDir_ + kScratchPrefix + std::to_string(scratchCount_);
  // Counted first, so that a signal meanwhile removes it too.
  gScratchCount = static_cast<sig_atomic_t>(++scratchCount_);
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "cannot write " + path + ": " + reason();
    return -1;
  }
  reached("scratch");
  return fd;
}

bool StagedOutput::commit(std::string& error) {
  if (!open_) {
    error = "nothing to commit";
    return false;
  }
  if (!syncPath(tempDir_)) {
    error = "cannot write " + tempDir_ + ": " + reason();
    return false;
  }
  reached("staged");
  // Everything that can be known to fail is looked at before OUTDIR changes.
  cj::Journal journal;
  if (!planJournal(outDir_, tempName_, names_, journal, error)) return false;
  // From the journal on, readers find each file through it; held-back signals act afterwards.
  const sigset_t held = caughtSignals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &held, &before);
  gHeldSignal = 0;
  gCommitting = 1;
  // A signal noted meanwhile acts now, when the commit has failed and OUTDIR is as it was.
  const auto failed = [&] {
    gCommitting = 0;
    if (gHeldSignal != 0) removeTempAndDie(gHeldSignal);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return false;
  };
  if (!writeJournal(outDir_, tempDir_, journal)) {
    error = "cannot write " + outDir_ + "/" + cj::kJournalName + ": " + reason();
    unlink((outDir_ + "/" + cj::kJournalName).c_str());
    return failed();
  }
  reached("journal");
  bool moved = moveFilesIn(outDir_, tempDir_, journal, error);
  if (moved && !syncPath(outDir_)) {
    error = "cannot write " + outDir_ + ": " + reason();
    moved = false;
  }
  if (!moved) {
    if (!moveFilesBack(outDir_, tempDir_, journal, error)) keepStaging_ = true;
    return failed();
  }
  reached("moved");
  removeJournal(outDir_);
  finishCommit(held, before);
  return true;
}

void StagedOutput::finishCommit(const sigset_t& held, const sigset_t& before) {
  reached("done");
  removeStaging(tempDir_);
  dropPendingSignals(held);
  restoreHandlers();
  gCommitting = 0;
  open_ = false;
  close(dirFd_);  // the build is over: the next one may start
  dirFd_ = -1;
  createdOutDir_ = false;
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
