// The window program's entry point. --help and --version are answered before the toolkit
// starts, so they work without a display (packaging tools and man-page generation run them);
// any other first argument is the data directory.
#include <cstdio>
#include <cstring>

#include "app/malloc_slices.h"
#include "app/my_app.h"
#include "wordlode_version.h"

wxIMPLEMENT_APP_NO_MAIN(MyApp);

namespace {

// Also the source of wordlode(1): the man page is generated from this text.
constexpr const char* kHelp =
    "Usage: wordlode [DIR]\n"
    "  or:  wordlode --help | --version\n"
    "\n"
    "Opens the clue-lookup window on the database in DIR (the directory holding clueptrs and\n"
    "cluedata), or on the default database in PREFIX/share/wordlode when no DIR is given.\n"
    "Arguments after DIR are ignored. Theme groups come from longs in the database's directory,\n"
    "or from longs in the current directory when there is one (it wins).\n"
    "\n"
    "Options:\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("wordlode %s\n", WORDLODE_VERSION);
    return 0;
  }
  restartWithMallocSlices(argv);
  return wxEntry(argc, argv);
}
