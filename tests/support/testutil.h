// Shared helpers for the tests: scratch directories and small databases built in memory.
#pragma once

#include <string>
#include <vector>

#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/support/database_layout.h"

namespace testutil {

// True in a build with AddressSanitizer, whose shadow memory and quarantine make a process's
// address space and peak memory say nothing about the program's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// True in a build with ThreadSanitizer, which runs the code many times slower.
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif
#else
constexpr bool kThreadSanitizer = false;
#endif

// True in a build with AddressSanitizer or ThreadSanitizer: peak memory is then mostly theirs.
constexpr bool kSanitizedMemory = kAddressSanitizer || kThreadSanitizer;

// A fresh directory under the system's temporary directory, removed with its contents at the
// end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

// Loads `db` from an encoded database held in memory (no files), with the given theme groups.
void loadFromMemory(ClueDatabase& db, const EncodedDatabase& files, ThemeGroupIndex groups = {});

// Lays out, encodes and loads `records` (theme groups optional).
void loadRecords(ClueDatabase& db, const std::vector<DatabaseRecord>& records,
                 ThemeGroupIndex groups = {}, const LayoutOptions& options = {});

// The whole content of a file ("" when it cannot be read) and writing one.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

// Runs `fn` with the process's current directory set to `dir`, then restores it.
template <typename Fn>
void inDirectory(const std::string& dir, Fn fn);

}  // namespace testutil

#include "tests/support/testutil_inl.h"
