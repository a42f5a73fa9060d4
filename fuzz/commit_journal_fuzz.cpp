// The commit journal with any content, as a reader of the database directory meets it: a text
// that parses is one the builder could have written (it formats back to the same bytes), and
// every place a reader looks for a file stays inside the directory.
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/commit_journal.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace cj = commit_journal;
  const std::string text(reinterpret_cast<const char*>(data), size);
  cj::Journal journal;
  if (!cj::parseJournal(text, journal)) return 0;
  check(cj::formatJournal(journal) == text);
  const std::string dir = "/nonexistent-fuzz-dir";
  for (const auto& file : journal.files) {
    const std::string path = cj::currentPath(dir, journal, file.name);
    if (path.empty()) {
      check(!journal.forward && !file.replaces);
      continue;
    }
    check(path.compare(0, dir.size() + 1, dir + "/") == 0);
    check(path.find("/../") == std::string::npos && path.find("/./") == std::string::npos);
    check(path.find('\n') == std::string::npos);
  }
  return 0;
}
