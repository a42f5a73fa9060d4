// Queries longer than the stated maximum: reported and skipped, read past without being held,
// so that endless input without a line end (/dev/zero) does not grow the tool's memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/tools/tool_fixture.h"
#include "tools/query/help_text.h"

namespace {

using tooltest::Outcome;

class InputLimitTest : public tooltest::ToolTest {
 protected:
  InputLimitTest() : ToolTest({testutil::TestRecord("MANED", "Like a lion").year(2008)}) {
    writeSettings(tooltest::entriesOnly());
  }

  // Starts the tool reading standard input from `inFd`, its error output into `errPath`.
  pid_t start(int inFd, const std::string& errPath, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {WORDLODE_QUERY_PATH, "--data", data};
    args.insert(args.end(), extra.begin(), extra.end());
    const pid_t pid = fork();
    if (pid == 0) {
      const int errFd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      const int outFd = open("/dev/null", O_WRONLY);
      if (chdir(work.c_str()) != 0 || errFd < 0 || outFd < 0) _exit(127);
      dup2(inFd, 0);
      dup2(outFd, 1);
      dup2(errFd, 2);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    return pid;
  }

  // The peak resident memory, in kB, of the tool reading `bytes` then "\nmaned\n" from a pipe.
  long peakKilobytesReading(size_t bytes) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    const pid_t pid = start(fds[0], root.file("err"));
    close(fds[0]);
    const std::string chunk(1 << 20, 'x');
    for (size_t left = bytes; left > 0;) {
      const size_t n = std::min(left, chunk.size());
      if (write(fds[1], chunk.data(), n) != static_cast<ssize_t>(n)) break;
      left -= n;
    }
    const std::string tail = "\nmaned\n";
    if (write(fds[1], tail.data(), tail.size()) < 0) return -1;
    close(fds[1]);
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    return usage.ru_maxrss;
  }
};

TEST_F(InputLimitTest, LongerLinesAreReportedAndSkippedTheOthersRun) {
  const std::string longest(kMaxQueryBytes, '.');
  const std::string input = longest + "\nmaned\n" + longest + ".\n" + longest + "\r\nmaned";
  const Outcome text = tool({}, input);
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out, longest + ": NO CLUES\nMANED" + longest + ": NO CLUES\nMANED");
  EXPECT_EQ(text.err,
            "wordlode-query: line 3 of standard input is longer than 65536 bytes; "
            "not run\n");

  // In the JSON formats the skipped line still gets its end marker, so answers stay in step.
  const Outcome runs = tool({"--format=runs"}, "maned\n" + longest + "..\nmaned\n");
  EXPECT_EQ(runs.status, 1);
  const std::string maned = "{\"text\": \"MANED\", \"colour\": \"BLACK\", \"italic\": false}\n";
  EXPECT_EQ(runs.out, maned + "{\"end\": true}\n{\"end\": true}\n" + maned + "{\"end\": true}\n");

  const Outcome argument = tool({longest + "."});
  EXPECT_EQ(argument.status, 1);
  EXPECT_EQ(argument.out, "");
  EXPECT_EQ(argument.err, "wordlode-query: the query is longer than 65536 bytes; not run\n");
  EXPECT_EQ(tool({longest}).status, 0);
}

TEST_F(InputLimitTest, ALongLineIsNotHeld) {
  const long small = peakKilobytesReading(0);
  const long large = peakKilobytesReading(size_t{256} << 20);
  ASSERT_GT(small, 0);
  // 256 MB read, a few MB at most kept: the reader holds one buffer and the bounded line.
  EXPECT_LT(large - small, 8 * 1024)
      << small << " kB for a short line, " << large << " kB for 256 MB";
}

// /dev/zero never ends a line: the tool reads on and on, and its memory stays where it was.
TEST_F(InputLimitTest, ReadingDevZeroKeepsMemoryBounded) {
  const long small = peakKilobytesReading(0);
  const int zero = open("/dev/zero", O_RDONLY);
  ASSERT_GE(zero, 0);
  const pid_t pid = start(zero, root.file("zero-err"));
  close(zero);
  const auto field = [&](const std::string& file, const std::string& name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(name, 0) == 0) return std::stol(line.substr(name.size()));
    }
    return -1L;
  };
  // Wait until it has read 1 GB (by its own count), however long that takes here.
  long read = 0;
  while ((read = field("io", "rchar:")) >= 0 && read < (1L << 30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const long peak = field("status", "VmHWM:");
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  ASSERT_GE(read, 1L << 30) << "the tool stopped reading";
  EXPECT_LT(peak - small, 8 * 1024)
      << small << " kB for a short line, " << peak << " kB after 1 GB of zeros";
  EXPECT_EQ(testutil::readFile(root.file("zero-err")), "");
}

}  // namespace
