// wordlode-build: builds the clue database files from clue-use files or Debian's dictionary data.
#include "tools/builder/builder.h"

int main(int argc, char** argv) {
  return runBuilderProgram(argc, argv, noCommitHooks());
}
