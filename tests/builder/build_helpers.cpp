#include "tests/builder/build_helpers.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "db/publishers.h"
#include "tools/builder/builder.h"

namespace buildtest {

CommandResult runCommand(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  CommandResult result;
  result.status = runBuilderCommand(args, out, err, false);
  result.out = out.str();
  result.err = err.str();
  return result;
}

namespace {

bool writeAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The child's side: standard input set up, the command run, "STATUS\nOUT\0ERR" written to `fd`.
[[noreturn]] void runChild(const std::function<CommandResult()>& run, const StandardInput& input,
                           unsigned seconds, int fd) {
  alarm(seconds);
  std::thread feeder;
  if (!input.path.empty()) {
    const int in = open(input.path.c_str(), O_RDONLY);
    if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(120);
    close(in);
  } else {
    int p[2];
    if (pipe(p) != 0 || dup2(p[0], STDIN_FILENO) < 0) _exit(121);
    close(p[0]);
    feeder = std::thread([&input, w = p[1]] {
      writeAll(w, input.text);
      close(w);
    });
  }
  const CommandResult r = run();
  // The feeder may still be blocked on a pipe the build stopped reading: leave it behind.
  if (feeder.joinable()) feeder.detach();
  writeAll(fd, std::to_string(r.status) + "\n" + r.out + std::string(1, '\0') + r.err);
  _exit(0);
}

}  // namespace

CommandResult runInChild(const std::function<CommandResult()>& run, const StandardInput& input,
                         unsigned seconds) {
  CommandResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    runChild(run, input, seconds, fds[1]);
  }
  close(fds[1]);
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  int wstatus = 0;
  struct rusage usage {};
  wait4(pid, &wstatus, 0, &usage);
  result.peakKilobytes = usage.ru_maxrss;
  if (WIFSIGNALED(wstatus)) {
    result.status = -WTERMSIG(wstatus);
    return result;
  }
  const size_t lf = text.find('\n'), nul = text.find('\0');
  if (lf == std::string::npos || nul == std::string::npos) return result;
  result.status = std::stoi(text.substr(0, lf));
  result.out = text.substr(lf + 1, nul - lf - 1);
  result.err = text.substr(nul + 1);
  return result;
}

CommandResult runCommandInChild(const std::vector<std::string>& args, const StandardInput& input,
                                unsigned seconds) {
  return runInChild([&args] { return runCommand(args); }, input, seconds);
}

CommandResult runBuildInChild(const BuildOptions& options, const StandardInput& input,
                              unsigned seconds) {
  return runInChild(
      [&options] {
        std::ostringstream out, err;
        CommandResult r;
        r.status = runBuild(options, out, err);
        r.out = out.str();
        r.err = err.str();
        return r;
      },
      input, seconds);
}

void loadBuilt(ClueDatabase& db, const std::string& dir) {
  auto index = openFileSource(dir + "/clueptrs");
  ASSERT_TRUE(index) << "no clueptrs in " << dir;
  db.load(*index, openFileSource(dir + "/cluedata"), readThemeGroups(dir + "/longs"));
}

std::vector<std::string> recordRows(const std::string& dir) {
  ClueDatabase db;
  loadBuilt(db, dir);
  std::vector<std::string> rows;
  for (size_t k = 0; k < db.keyCount(); ++k) {
    const std::string word(db.key(k));
    for (const ClueEntry& c : db.cluesOfEntry(word).list()) {
      std::ostringstream row;
      row << db.entryWord(c.entryIndex()) << "|" << db.clueText(c.clueIndex()) << "|"
          << publisherCode(c.publisherIndex()) << "|" << c.useCount() << "|" << c.difficultySum()
          << "|" << (c.yearCode() < 0 ? 0 : 1900 + c.yearCode()) << "|" << c.isThemeEntry();
      rows.push_back(row.str());
    }
  }
  return rows;
}

std::vector<std::string> answerRows(const std::string& dir) {
  ClueDatabase db;
  loadBuilt(db, dir);
  std::vector<std::string> rows;
  for (uint32_t c = 0; c < db.clueCount(); ++c) {
    std::string row = std::string(db.clueText(c)) + ":";
    for (int32_t item : db.clueAnswers(c)) {
      row += " " + std::string(db.entryWord(static_cast<uint32_t>(item >> 1)));
      if (item & 1) row += "*";
    }
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> listDir(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace buildtest
