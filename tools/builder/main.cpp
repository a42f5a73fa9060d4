// wordlode-build: builds the clue database files from clue-use files or Debian's dictionary data.
#include <malloc.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/builder/builder.h"

int main(int argc, char** argv) {
  // Blocks of a megabyte or more come straight from the system and go back to it when freed:
  // the build frees large tables as it goes (and the blocks of a stream as it reads them), and
  // its memory is then free for the next step, not kept in the heap.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  const std::vector<std::string> args(argv + 1, argv + argc);
  return runBuilderCommand(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
