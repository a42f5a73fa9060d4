// The files of one build are written into a temporary directory and moved into the output
// directory only when every one of them is complete and on disk, so a failed or interrupted
// build never leaves a partial or mixed database behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class StagedOutput {
 public:
  StagedOutput() = default;
  // Removes the temporary directory and its files unless commit() succeeded.
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;

  // Creates the temporary directory: "OUTDIR.tmp-XXXXXX" beside a new OUTDIR (creating missing
  // parents), or ".wordlode-build.tmp-XXXXXX" inside an existing one, which keeps it on the
  // files' own file system. Until commit, SIGINT, SIGTERM and SIGHUP remove it before the
  // process ends. Only one StagedOutput may be open at a time.
  bool begin(const std::string& outDir, std::string& error);

  // Writes a whole file into the temporary directory and flushes it to disk. The first
  // `mappedHead` bytes are what readers map at once: they are written so that the system can
  // cache them in large pieces, which map faster.
  bool write(const std::string& name, std::string_view bytes, std::string& error,
             size_t mappedHead = 0);

  // Moves the files into place. A new OUTDIR becomes the renamed temporary directory (one
  // atomic step); in an existing one each file replaces its namesake and other files stay, with
  // the signals above held back until every file is in place.
  bool commit(std::string& error);

 private:
  void discard();

  std::string outDir_;
  std::string tempDir_;
  bool outDirExisted_ = false;
  std::vector<std::string> names_;
  bool open_ = false;
};
