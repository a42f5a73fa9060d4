// What a signal leaves of a build that stages its files: while the guard is armed, SIGINT,
// SIGTERM and SIGHUP (those not ignored when it was armed: nohup, a shell's background job)
// remove the staged files, the scratch files and the staging directory, and the output
// directory too when the build made it and it is still empty, and then end the process by the
// same signal. While files move into place a SignalHold holds them back instead. There is one
// guard for the process: a handler may not allocate, so what it removes is kept in plain arrays.
#pragma once

#include <signal.h>

#include <string>

// The most staged files the guard removes (scratch files aside).
constexpr int kMaxGuardedFiles = 8;

// The name of scratch file `n` in the staging directory: "scratch-N".
std::string scratchFileName(int n);

// Arms the guard for `stagingDir`, and for `createdOutDir` unless it is "" (both shorter than
// PATH_MAX), with no staged or scratch file yet.
void armSignalGuard(const std::string& stagingDir, const std::string& createdOutDir);
// Names a staged file for removal, before it is created; false when kMaxGuardedFiles are named
// already or `path` is too long.
bool guardStagedFile(const std::string& path);
// Counts scratch files 0 to `count` - 1 (scratchFileName) in for removal, each before it is
// created.
void guardScratchFiles(int count);
// Puts the handlers back as they were when it was armed and forgets the files.
void disarmSignalGuard();

// While it lives, the guarded signals are blocked in the calling thread, and one that another
// thread takes is only noted. Its end restores the signal mask, after one of the two below.
class SignalHold {
 public:
  SignalHold();
  ~SignalHold();
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

  // The files are in place: the signals held back are dropped and the guard disarmed.
  void dropHeld();
  // The move failed and the output directory is as it was: a signal held back acts now, once
  // the mask is restored (the guard removes the staging directory and the process ends).
  void actOnHeld();

 private:
  sigset_t held_, before_;
};
