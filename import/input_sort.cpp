#include "import/input_sort.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "import/columns.h"
#include "import/puzzles/puzzle.h"

namespace fs = std::filesystem;

namespace {

// The first bytes of a file, enough to recognise a puzzle or a header; "" when it cannot be read
// (the reading proper reports why).
std::string headOf(const std::string& path) {
  std::string head(4096, '\0');
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {};
  ssize_t n = ::read(fd, head.data(), head.size());
  ::close(fd);
  head.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return head;
}

// True when the first line of `head` is a clue-use header: it names an answer and a clue column.
bool startsWithUseHeader(std::string_view head) {
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  return namesAnswerAndClue(head.substr(0, head.find('\n')));
}

enum class FileKind { kPuzzle, kUses, kOther };

FileKind kindOfFileInDirectory(const std::string& path) {
  if (puzzleKindOfName(path) != PuzzleKind::kNone) return FileKind::kPuzzle;
  const std::string head = headOf(path);
  if (puzzleKindOfContent(head) != PuzzleKind::kNone) return FileKind::kPuzzle;
  return startsWithUseHeader(head) ? FileKind::kUses : FileKind::kOther;
}

uint64_t sizeOf(const fs::directory_entry& entry) {
  std::error_code ec;
  const auto size = entry.file_size(ec);
  return ec ? 0 : static_cast<uint64_t>(size);
}

struct Found {
  std::string id;  // the path below the directory given, which orders the files
  std::string path;
  FileKind kind;
  uint64_t bytes;
};

// Walks the directory `root` and every directory below it into `found`; false with the message
// of the first directory that cannot be read when it is not skipped.
bool walk(const fs::path& root, bool skipUnreadable, std::vector<Found>& found,
          SortedInputs& sorted, std::string& error) {
  std::vector<fs::path> pending{root};
  while (!pending.empty()) {
    const fs::path dir = std::move(pending.back());
    pending.pop_back();
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
      const fs::directory_entry& entry = *it;
      std::error_code typeError;
      if (entry.symlink_status(typeError).type() == fs::file_type::directory) {
        pending.push_back(entry.path());
        continue;
      }
      const std::string path = entry.path().string();
      const std::string id = entry.path().lexically_relative(root).string();
      // Symbolic links to files are read as the files; FIFOs, devices, sockets and links to
      // directories are not.
      const FileKind kind =
          entry.is_regular_file(typeError) ? kindOfFileInDirectory(path) : FileKind::kOther;
      found.push_back({id, path, kind, kind == FileKind::kPuzzle ? sizeOf(entry) : 0});
    }
    if (ec) {
      const std::string message = dir.string() + ": cannot read the directory: " + ec.message();
      if (!skipUnreadable) {
        error = message;
        return false;
      }
      sorted.skippedDirectories.push_back(message);
    }
  }
  return true;
}

bool sortDirectory(const std::string& input, bool skipUnreadable, SortedInputs& sorted,
                   std::string& error) {
  std::vector<Found> found;
  if (!walk(fs::path(input), skipUnreadable, found, sorted, error)) return false;
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.id < b.id; });
  for (Found& f : found) {
    switch (f.kind) {
      case FileKind::kPuzzle:
        sorted.puzzles.push_back({std::move(f.path), std::move(f.id), f.bytes});
        break;
      case FileKind::kUses:
        sorted.useFiles.push_back(std::move(f.path));
        break;
      case FileKind::kOther:
        ++sorted.otherFiles;
        if (sorted.otherNames.size() < kNamedOtherFiles) {
          sorted.otherNames.push_back(std::move(f.path));
        }
        break;
    }
  }
  return true;
}

}  // namespace

bool sortInputs(const std::vector<std::string>& inputs, bool skipUnreadable, SortedInputs& sorted,
                std::string& error) {
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (input != "-" && fs::is_directory(input, ec)) {
      if (!sortDirectory(input, skipUnreadable, sorted, error)) return false;
      continue;
    }
    if (input != "-" && fs::is_regular_file(input, ec) &&
        puzzleKindOfFile(input, headOf(input)) != PuzzleKind::kNone) {
      PuzzleSource source;
      source.path = input;
      source.id = fs::path(input).filename().string();
      source.bytes = static_cast<uint64_t>(fs::file_size(input, ec));
      if (ec) source.bytes = 0;
      sorted.puzzles.push_back(std::move(source));
      continue;
    }
    sorted.useFiles.push_back(input);
  }
  return true;
}
