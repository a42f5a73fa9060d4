#include "db/database_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cwchar>
#include <vector>

#include "base/utf8.h"
#include "db/byte_source.h"
#include "db/clue_offsets.h"
#include "db/commit_journal.h"
#include "db/key_index.h"
#include "db/mapped_source.h"

namespace {

LoadCause causeOf(OpenProblem problem) {
  switch (problem) {
    case OpenProblem::Missing:
      return LoadCause::Missing;
    case OpenProblem::NotRegularFile:
      return LoadCause::NotRegularFile;
    case OpenProblem::None:
    case OpenProblem::Unreadable:
      break;
  }
  return LoadCause::Unreadable;
}

}  // namespace

std::string pathBytes(const std::wstring& path) {
  const size_t n = std::wcstombs(nullptr, path.c_str(), 0);
  if (n != static_cast<size_t>(-1)) {
    std::string out(n, '\0');
    std::wcstombs(out.data(), path.c_str(), n + 1);
    return out;
  }
  // The locale cannot represent the path (typically the "C" locale with a non-ASCII name).
  // File names on this platform are UTF-8 in practice, so that is the best remaining guess.
  std::string out;
  for (wchar_t c : path) appendUtf8(out, static_cast<uint32_t>(c));
  return out;
}

std::string dataFilePath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir + "/" + name;
}

std::string themeGroupsPath(const std::string& dir) {
  struct stat st;
  if (::stat("longs", &st) == 0 && S_ISREG(st.st_mode)) return "longs";
  return dataFilePath(dir, "longs");
}

LoadStatus loadDatabase(ClueDatabase& db, const std::string& dir, EntryListMemory memory,
                        ThemeGroupsLoad themes) {
  LoadStatus status;
  status.dir = dir;
  status.path = dataFilePath(dir, "clueptrs");
  OpenProblem problem = OpenProblem::None;
  // The files are opened as one set: while a build moves new ones in, all come from the old
  // database or all from the new one. A file the set lacks is opened once more by name, which
  // tells why it is missing.
  const std::vector<int> set = commit_journal::openConsistent(
      dir.empty() ? "." : dir,
      {"clueptrs", "cluedata", std::string(kClueOffsetsName), std::string(kKeyIndexName)});
  auto index = set[0] >= 0 ? fileSourceOf(set[0], &problem) : openFileSource(status.path, &problem);
  if (!index) {
    for (int fd : {set[1], set[2], set[3]})
      if (fd >= 0) close(fd);
    status.cause = causeOf(problem);
    return status;
  }
  const std::string dataPath = dataFilePath(dir, "cluedata");
  std::unique_ptr<ByteSource> data;
  if (set[1] >= 0) {
    data = memory == EntryListMemory::Mapped ? mappedFileSourceOf(set[1], dataPath, &problem)
                                             : fileSourceOf(set[1], &problem);
  } else {
    data = memory == EntryListMemory::Mapped ? openMappedFileSource(dataPath, &problem)
                                             : openFileSource(dataPath, &problem);
  }
  if (!data) {
    status.cause = causeOf(problem);
    status.file = DatabaseFile::Data;
    status.path = dataPath;
  }
  const bool withData = data != nullptr;
  // The key index spares the walk over the entry list only where the list is lent from a
  // mapping; copied, every word is read anyway.
  std::unique_ptr<ByteSource> keyIndex;
  if (withData && memory == EntryListMemory::Mapped && set[3] >= 0) {
    keyIndex = mappedFileSourceOf(set[3], dataFilePath(dir, std::string(kKeyIndexName)));
  } else if (set[3] >= 0) {
    close(set[3]);
  }
  // The theme groups' file is only opened (mapped with the entry list): it is read when a
  // listing first shows theme conflicts, most queries never.
  ThemeGroupIndex groups;
  if (themes == ThemeGroupsLoad::Read) {
    const std::string groupsPath = themeGroupsPath(dir);
    groups = ThemeGroupIndex(memory == EntryListMemory::Mapped ? openMappedFileSource(groupsPath)
                                                               : openFileSource(groupsPath));
  }
  LoadStatus found = db.load(*index, std::move(data), std::move(groups), std::move(keyIndex));
  // The clue offset index is optional: one that is missing or not this database's is left out.
  if (withData && set[2] >= 0) {
    db.useClueOffsets(fileSourceOf(set[2]));
  } else if (set[2] >= 0) {
    close(set[2]);
  }
  if (!status.ok() || found.ok()) return status;
  found.dir = dir;
  found.path = found.file == DatabaseFile::Index ? status.path : dataPath;
  return found;
}
