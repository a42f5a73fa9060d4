#include "db/commit_journal.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace commit_journal {

namespace {

constexpr const char* kHeader = "wordlode commit journal 1";
constexpr size_t kLongestJournal = 64 << 10;
// A reader retries while commits keep overlapping its opens; each one takes milliseconds.
constexpr int kAttempts = 50;

bool isPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\n\0", 3)) == std::string::npos;
}

int openRegular(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

bool sameFile(int fd, const std::string& path) {
  struct stat opened, named;
  if (fd < 0) return stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode);
  return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

}  // namespace

std::string formatJournal(const Journal& journal) {
  std::string text = std::string(kHeader) + "\n";
  text += "id " + journal.id + "\n";
  text += "staging " + journal.staging + "\n";
  text += std::string("direction ") + (journal.forward ? "forward" : "back") + "\n";
  for (const JournalFile& file : journal.files) {
    text += (file.replaces ? "replace " : "add ") + file.name + "\n";
  }
  return text;
}

bool parseJournal(const std::string& text, Journal& journal) {
  journal = Journal();
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // every line ends, or it was cut short
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  const auto value = [](const std::string& line, const std::string& key, std::string& into) {
    if (line.compare(0, key.size() + 1, key + " ") != 0) return false;
    into = line.substr(key.size() + 1);
    return true;
  };
  std::string direction;
  if (lines.size() < 4 || lines[0] != kHeader || !value(lines[1], "id", journal.id) ||
      journal.id.empty() || !value(lines[2], "staging", journal.staging) ||
      !isPlainName(journal.staging) || journal.staging.rfind(kStagingPrefix, 0) != 0 ||
      !value(lines[3], "direction", direction) || (direction != "forward" && direction != "back")) {
    return false;
  }
  journal.forward = direction == "forward";
  for (size_t i = 4; i < lines.size(); ++i) {
    JournalFile file;
    file.replaces = value(lines[i], "replace", file.name);
    if ((!file.replaces && !value(lines[i], "add", file.name)) || !isPlainName(file.name)) {
      return false;
    }
    for (const JournalFile& earlier : journal.files) {
      if (earlier.name == file.name) return false;  // each file moves once
    }
    journal.files.push_back(file);
  }
  return true;
}

JournalState readJournal(const std::string& dir, Journal& journal, std::string& text) {
  text.clear();
  const int fd = openRegular(dir + "/" + kJournalName);
  if (fd < 0) return errno == ENOENT ? JournalState::None : JournalState::Unreadable;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || text.size() > kLongestJournal) break;
    text.append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return parseJournal(text, journal) ? JournalState::Present : JournalState::Unreadable;
}

std::string currentPath(const std::string& dir, const Journal& journal, const std::string& name) {
  const std::string own = dir + "/" + name;
  for (const JournalFile& file : journal.files) {
    if (file.name != name) continue;
    if (!journal.forward && !file.replaces) return "";
    const std::string kept = dir + "/" + journal.staging + "/" +
                             (journal.forward ? name : std::string(kOldPrefix) + name);
    struct stat st;
    return lstat(kept.c_str(), &st) == 0 ? kept : own;
  }
  return own;
}

std::vector<int> openConsistent(const std::string& dir, const std::vector<std::string>& names) {
  std::vector<int> fds;
  const auto closeAll = [&] {
    for (int fd : fds)
      if (fd >= 0) close(fd);
    fds.clear();
  };
  for (int attempt = 0;; ++attempt) {
    Journal before, after;
    std::string beforeText, afterText;
    const JournalState state = readJournal(dir, before, beforeText);
    for (const std::string& name : names) {
      const std::string own = dir + "/" + name;
      if (state != JournalState::Present) {
        fds.push_back(openRegular(own));
        continue;
      }
      const std::string path = currentPath(dir, before, name);
      int fd = path.empty() ? -1 : openRegular(path);
      // The staged (or kept) file was moved to its place since it was looked for.
      if (fd < 0 && errno == ENOENT && !path.empty() && path != own) fd = openRegular(own);
      fds.push_back(fd);
    }
    // The opens saw one state when the journal is the same afterwards. Without one, each name
    // must still lead to the file opened: then, when the journal was looked at, the directory
    // held exactly these files and no commit was moving them (see docs/database-format.md).
    bool consistent = readJournal(dir, after, afterText) == state && afterText == beforeText;
    for (size_t i = 0; consistent && state != JournalState::Present && i < names.size(); ++i) {
      consistent = sameFile(fds[i], dir + "/" + names[i]);
    }
    if (consistent || attempt + 1 >= kAttempts) return fds;
    closeAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + attempt));
  }
}

}  // namespace commit_journal
