#include "tools/builder/commit/signal_guard.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

namespace {

char gStagingDir[PATH_MAX];
char gCreatedOutDir[PATH_MAX];  // removed after the staging directory, when it is empty
char gStagedFiles[kMaxGuardedFiles][PATH_MAX];
volatile sig_atomic_t gStagedFileCount = 0;
constexpr const char kScratchPrefix[] = "scratch-";
volatile sig_atomic_t gScratchCount = 0;
const int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction gPreviousActions[3];
bool gInstalled[3];

// While files move the signals are blocked in the committing thread; one that another thread
// takes meanwhile is only noted here, for the commit to act on when it ends.
volatile sig_atomic_t gHolding = 0;
volatile sig_atomic_t gHeldSignal = 0;

// Async-signal-safe: the names are put together by hand.
void removeScratchFiles() {
  char path[PATH_MAX + 32];
  size_t base = 0;
  while (gStagingDir[base] != '\0') {
    path[base] = gStagingDir[base];
    ++base;
  }
  path[base++] = '/';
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

void removeStagingAndDie(int sig) {
  if (gHolding) {
    gHeldSignal = sig;
    return;
  }
  for (int i = 0; i < gStagedFileCount; ++i) unlink(gStagedFiles[i]);
  removeScratchFiles();
  rmdir(gStagingDir);
  if (gCreatedOutDir[0] != '\0') rmdir(gCreatedOutDir);
  signal(sig, SIG_DFL);
  raise(sig);
}

sigset_t caughtSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCaughtSignals) sigaddset(&set, sig);
  return set;
}

}  // namespace

std::string scratchFileName(int n) {
  return kScratchPrefix + std::to_string(n);
}

void armSignalGuard(const std::string& stagingDir, const std::string& createdOutDir) {
  std::strcpy(gStagingDir, stagingDir.c_str());
  std::strcpy(gCreatedOutDir, createdOutDir.c_str());
  gStagedFileCount = 0;
  gScratchCount = 0;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = removeStagingAndDie;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < 3; ++i) {
    sigaction(kCaughtSignals[i], nullptr, &gPreviousActions[i]);
    // A signal ignored when the build began stays ignored: the caller asked for the build to
    // go on through it.
    gInstalled[i] = gPreviousActions[i].sa_handler != SIG_IGN;
    if (gInstalled[i]) sigaction(kCaughtSignals[i], &action, nullptr);
  }
}

bool guardStagedFile(const std::string& path) {
  if (gStagedFileCount >= kMaxGuardedFiles || path.size() >= PATH_MAX) return false;
  std::strcpy(gStagedFiles[gStagedFileCount], path.c_str());
  gStagedFileCount = gStagedFileCount + 1;
  return true;
}

void guardScratchFiles(int count) {
  gScratchCount = static_cast<sig_atomic_t>(count);
}

void disarmSignalGuard() {
  for (int i = 0; i < 3; ++i) {
    if (gInstalled[i]) sigaction(kCaughtSignals[i], &gPreviousActions[i], nullptr);
    gInstalled[i] = false;
  }
  gStagedFileCount = 0;
  gScratchCount = 0;
}

SignalHold::SignalHold() : held_(caughtSignals()) {
  pthread_sigmask(SIG_BLOCK, &held_, &before_);
  gHeldSignal = 0;
  gHolding = 1;
}

SignalHold::~SignalHold() {
  gHolding = 0;
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void SignalHold::dropHeld() {
  sigset_t pending;
  const struct timespec now = {0, 0};
  while (sigpending(&pending) == 0) {
    bool any = false;
    for (int sig : kCaughtSignals) any = any || sigismember(&pending, sig) == 1;
    if (!any || sigtimedwait(&held_, nullptr, &now) < 0) break;
  }
  disarmSignalGuard();
  gHolding = 0;
}

void SignalHold::actOnHeld() {
  gHolding = 0;
  if (gHeldSignal != 0) removeStagingAndDie(gHeldSignal);
}
