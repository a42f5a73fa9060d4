// The files of one build are written into a temporary directory inside the output directory
// and moved into place only when every one of them is complete and on disk, under a journal
// (db/commit_journal.h) that lets readers and later builds see either the old database or the
// new one, never a mix, whatever happens meanwhile. The output directory is locked for the
// whole build, so builds into one directory run one after the other.
#pragma once

#include <signal.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class StagedOutput {
 public:
  StagedOutput() = default;
  // Removes the temporary directory and its files unless commit() succeeded, and the output
  // directory too when begin() created it and it is still empty; releases the lock.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Creates OUTDIR when missing (with its parents) and takes its lock: waits for a build that
  // holds it (writing one line to `notices` when given), or with `wait` false fails at once.
  // Under the lock, completes a commit that a killed build left half done and removes the
  // temporary directories of dead builds; then creates ".wordlode-build.tmp-XXXXXX" in
  // OUTDIR. Until commit, SIGINT, SIGTERM and SIGHUP (those not ignored when it is called)
  // remove it before the process ends. Only one StagedOutput may be open at a time.
  bool begin(const std::string& outDir, std::string& error, bool wait = true,
             std::ostream* notices = nullptr);

  // Writes a whole file into the temporary directory and flushes it to disk. The first
  // `mappedHead` bytes are what readers map at once: they are written so that the system can
  // cache them in large pieces, which map faster.
  bool write(const std::string& name, std::string_view bytes, std::string& error,
             size_t mappedHead = 0);

  // A part of a file, filled by a Fill call: fill(k, out) writes the bytes of piece k to out.
  struct Piece {
    size_t offset = 0, size = 0;
  };
  using Fill = std::function<void(size_t piece, char* out)>;
  // The same for a file of `size` bytes made of `pieces` (in order, covering it whole), which
  // `fill` writes, for a large file on several threads at once (so it must be thread-safe).
  // The pieces that start in the first `mappedHead` bytes are the head.
  bool write(const std::string& name, size_t size, const std::vector<Piece>& pieces,
             const Fill& fill, std::string& error, size_t mappedHead = 0);

  // Creates a scratch file in the temporary directory, for the build's own use: never moved
  // into OUTDIR, and removed with the directory (also on a signal, and by the next build
  // after a kill). Returns its descriptor, open for reading and writing, and sets `path`; -1
  // with `error` when it cannot.
  int scratch(std::string& path, std::string& error);

  // Moves the files into place, each replacing its namesake; other files stay. On failure
  // OUTDIR is left as it was. The signals above are held back while files move; one that
  // arrives then is dropped when the commit completes (the new database is whole) and acts
  // once OUTDIR is restored when it fails.
  bool commit(std::string& error);

 private:
  void discard();
  // Both writes: a small file is written from `whole` when given, else filled first.
  bool writeFile(const std::string& name, size_t size, const std::vector<Piece>& pieces,
                 const Fill& fill, const char* whole, std::string& error, size_t mappedHead);
  // The end of a commit that moved every file: the staging directory removed, signals held
  // back dropped and the handlers restored, the lock released, then the signal mask `before`.
  void finishCommit(const sigset_t& held, const sigset_t& before);

  std::string outDir_;
  std::string tempDir_;
  std::string tempName_;  // tempDir_ inside outDir_
  std::vector<std::string> names_;
  int scratchCount_ = 0;
  int dirFd_ = -1;  // OUTDIR, locked
  bool createdOutDir_ = false;
  bool keepStaging_ = false;  // a failed undo left the journal that needs it
  bool open_ = false;
};
