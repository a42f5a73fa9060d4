#include "tools/builder/staged_output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// What the signal handler removes: plain arrays, since a handler may not allocate.
constexpr int kMaxFiles = 8;
char gTempDir[PATH_MAX];
char gTempFiles[kMaxFiles][PATH_MAX];
volatile sig_atomic_t gTempFileCount = 0;
const int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPreviousActions[3];

void removeTempAndDie(int sig) {
  for (int i = 0; i < gTempFileCount; ++i) unlink(gTempFiles[i]);
  rmdir(gTempDir);
  signal(sig, SIG_DFL);
  raise(sig);
}

void installHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = removeTempAndDie;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) sigaction(kCaughtSignals[i], &action, &gPreviousActions[i]);
}

void restoreHandlers() {
  for (int i = 0; i < 3; ++i) sigaction(kCaughtSignals[i], &gPreviousActions[i], nullptr);
  gTempFileCount = 0;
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

mode_t currentUmask() {
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

// Large files are copied into a shared mapping by several threads, which the kernel takes in
// parallel, where write() calls on one file would queue behind its lock. The space is allocated
// first, so a full disk is an error here and not a fault while copying.
constexpr size_t kParallelWriteBytes = size_t{64} << 20;

bool writeMapped(int fd, std::string_view bytes, size_t mappedHead, const std::string& path,
                 std::string& error) {
  const int failed = posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
  if (failed != 0) {
    error = "cannot write " + path + ": " + std::strerror(failed);
    return false;
  }
  void* map = mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) {
    error = "cannot write " + path + ": " + reason();
    return false;
  }
  auto* out = static_cast<char*>(map);
  // The head readers map at once is written with write calls meanwhile: the system then caches
  // it in large pieces (where it can), which such a reader, as the command-line tool with the
  // entry list at the start of cluedata, maps far faster than page after page. The rest stays
  // in small pieces, so a reader that touches a few blocks of it maps only pages near them.
  const size_t head = std::min(bytes.size(), mappedHead);
  const size_t rest = bytes.size() - head;
  const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
  std::vector<std::thread> team;
  for (unsigned t = 0; t < threads; ++t) {
    team.emplace_back([&, t] {
      const size_t begin = head + rest * t / threads, end = head + rest * (t + 1) / threads;
      std::memcpy(out + begin, bytes.data() + begin, end - begin);
    });
  }
  bool written = true;
  for (size_t done = 0; done < head;) {
    const ssize_t n = pwrite(fd, bytes.data() + done, head - done, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  const std::string writeFailure = written ? "" : reason();
  for (auto& th : team) th.join();
  if (!written) {
    munmap(map, bytes.size());
    error = "cannot write " + path + ": " + writeFailure;
    return false;
  }
  const bool synced = msync(map, bytes.size(), MS_SYNC) == 0;
  munmap(map, bytes.size());
  if (!synced || fsync(fd) != 0) {
    error = "cannot write " + path + ": " + reason();
    return false;
  }
  return true;
}

}  // namespace

StagedOutput::~StagedOutput() {
  discard();
}

void StagedOutput::discard() {
  if (!open_) return;
  for (const auto& name : names_) unlink((tempDir_ + "/" + name).c_str());
  rmdir(tempDir_.c_str());
  restoreHandlers();
  open_ = false;
}

bool StagedOutput::begin(const std::string& outDir, std::string& error) {
  outDir_ = outDir;
  while (outDir_.size() > 1 && outDir_.back() == '/') outDir_.pop_back();
  if (outDir_.empty()) {
    error = "no output directory";
    return false;
  }
  struct stat st;
  outDirExisted_ = stat(outDir_.c_str(), &st) == 0;
  if (outDirExisted_ && !S_ISDIR(st.st_mode)) {
    error = outDir_ + " exists and is not a directory";
    return false;
  }
  std::string pattern;
  if (outDirExisted_) {
    pattern = outDir_ + "/.wordlode-build.tmp-XXXXXX";
  } else {
    if (!makeDirectories(parentOf(outDir_), error)) return false;
    pattern = outDir_ + ".tmp-XXXXXX";
  }
  if (pattern.size() + 32 >= PATH_MAX) {
    error = "output directory name too long: " + outDir_;
    return false;
  }
  if (!mkdtemp(pattern.data())) {
    error = "cannot create a temporary directory for " + outDir_ + ": " + reason();
    return false;
  }
  tempDir_ = pattern;
  names_.clear();
  std::strcpy(gTempDir, tempDir_.c_str());
  gTempFileCount = 0;
  installHandlers();
  open_ = true;
  return true;
}

bool StagedOutput::write(const std::string& name, std::string_view bytes, std::string& error,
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
  if (bytes.size() >= kParallelWriteBytes) {
    const bool ok = writeMapped(fd, bytes, mappedHead, path, error);
    close(fd);
    return ok;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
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

bool StagedOutput::commit(std::string& error) {
  if (!open_) {
    error = "nothing to commit";
    return false;
  }
  if (!syncPath(tempDir_)) {
    error = "cannot write " + tempDir_ + ": " + reason();
    return false;
  }
  if (!outDirExisted_) {
    chmod(tempDir_.c_str(), 0777 & ~currentUmask());
    if (rename(tempDir_.c_str(), outDir_.c_str()) == 0) {
      syncPath(parentOf(outDir_));
      restoreHandlers();
      open_ = false;
      return true;
    }
    // Someone else made OUTDIR meanwhile: move the files into it instead.
    if (errno != EEXIST && errno != ENOTEMPTY) {
      error = "cannot rename " + tempDir_ + " to " + outDir_ + ": " + reason();
      return false;
    }
  }
  // From here the files are moved one by one; held-back signals arrive once all are in place.
  const sigset_t held = caughtSignals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &held, &before);
  bool ok = true;
  for (const auto& name : names_) {
    const std::string from = tempDir_ + "/" + name, to = outDir_ + "/" + name;
    if (rename(from.c_str(), to.c_str()) != 0) {
      error = "cannot move " + from + " to " + to + ": " + reason();
      ok = false;
      break;
    }
  }
  if (ok) {
    syncPath(outDir_);
    rmdir(tempDir_.c_str());
    restoreHandlers();
    open_ = false;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return ok;
}
