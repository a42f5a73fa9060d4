// Not timed: the memory the puzzle readers take for each file named, as the growth of the peak
// resident memory of a child process that reads it from the disk, and that growth over the
// size its reader works through (a zipped file's XML, puzzleTextBytes).
//
//   puzzle_reader_memory FILE...
// prints for each "FILE BYTES TEXT_BYTES CLUES GROWTH_BYTES RATIO" or "FILE error: MESSAGE".
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "import/puzzle_file.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      struct rusage before {};
      getrusage(RUSAGE_SELF, &before);
      std::string bytes, error;
      Puzzle puzzle;
      const bool read = readPuzzleFile(argv[i], bytes, puzzle, error);
      struct rusage after {};
      getrusage(RUSAGE_SELF, &after);
      const long long grown = (after.ru_maxrss - before.ru_maxrss) * 1024LL;
      const auto text = static_cast<double>(puzzleTextBytes(bytes));
      if (read) {
        std::printf("%s %zu %.0f %zu %lld %.2f\n", argv[i], bytes.size(), text, puzzle.clues.size(),
                    grown, grown / text);
      } else {
        std::printf("%s error: %s\n", argv[i], error.c_str());
      }
      std::fflush(stdout);
      _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
  }
  return 0;
}
