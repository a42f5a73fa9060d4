// wordlode-build: builds the clue database files from clue-use files or Debian's dictionary data.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/builder/builder.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return runBuilderCommand(args, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
