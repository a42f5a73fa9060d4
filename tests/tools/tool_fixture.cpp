#include "tests/tools/tool_fixture.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "listing/record_sinks.h"
#include "listing/text_sinks.h"
#include "search/search.h"
#include "settings/settings_file.h"

namespace tooltest {

namespace {

std::vector<char*> argvOf(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// In the child, before exec.
void setNoColour(const NoColour& noColour) {
  if (noColour) {
    setenv("NO_COLOR", noColour->c_str(), 1);
  } else {
    unsetenv("NO_COLOR");
  }
}

}  // namespace

Outcome runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& cwd, const std::string& input, const NoColour& noColour) {
  testutil::TempDir io;
  testutil::writeFile(io.file("in"), input);
  const std::string in = io.file("in"), out = io.file("out"), err = io.file("err");
  std::vector<char*> argv = argvOf(program, args);

  const pid_t pid = fork();
  if (pid == 0) {
    const int inFd = open(in.c_str(), O_RDONLY);
    const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (chdir(cwd.c_str()) != 0 || inFd < 0 || outFd < 0 || errFd < 0) _exit(127);
    dup2(inFd, 0);
    dup2(outFd, 1);
    dup2(errFd, 2);
    setNoColour(noColour);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  Outcome outcome;
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return outcome;
  if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
  outcome.out = testutil::readFile(out);
  outcome.err = testutil::readFile(err);
  return outcome;
}

std::string runOnTerminal(const std::string& program, const std::vector<std::string>& args,
                          const std::string& cwd, const NoColour& noColour) {
  std::vector<char*> argv = argvOf(program, args);
  int master = -1, slave = -1;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "openpty failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    if (chdir(cwd.c_str()) != 0) _exit(127);
    dup2(slave, 1);
    setNoColour(noColour);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(slave);
  std::string out;
  char buf[4096];
  ssize_t n;
  while ((n = read(master, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  out.erase(std::remove(out.begin(), out.end(), '\r'), out.end());
  return out;
}

UserSettings entriesOnly() {
  UserSettings s;
  s.showUsage = s.showDifficulty = s.showPublisher = s.showYear = false;
  s.showClue = s.showTrickiness = s.showTotalUsage = false;
  return s;
}

ToolTest::ToolTest(const std::vector<DatabaseRecord>& records)
    : data(root.file("data")), work(root.file("work")) {
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(work);
  encoded = encodeDatabase(layoutDatabase(records));
  if (!writeDatabaseFiles(data, encoded)) throw std::runtime_error("cannot write database");
}

Outcome ToolTest::tool(std::vector<std::string> args, const std::string& input,
                       const NoColour& noColour) {
  args.insert(args.begin(), {"--data", data});
  return runProgram(WORDLODE_QUERY_PATH, args, work, input, noColour);
}

std::string ToolTest::toolOnTerminal(std::vector<std::string> args, const NoColour& noColour) {
  args.insert(args.begin(), {"--data", data});
  return runOnTerminal(WORDLODE_QUERY_PATH, args, work, noColour);
}

std::string ToolTest::inProcess(const std::string& format, const std::vector<std::string>& queries,
                                const std::string& end) {
  Session session;
  loadSettings(session.settings, session.lastUpdateNotice, work + "/wordlode2.ini");
  testutil::loadFromMemory(session.db, encoded, readThemeGroups(work + "/longs"));
  std::ostringstream out;
  std::unique_ptr<ResultSink> sink;
  if (format == "runs") {
    sink = std::make_unique<JsonRunsSink>(out);
  } else if (format == "ansi") {
    sink = std::make_unique<AnsiSink>(out);
  } else if (format == "records") {
    sink = std::make_unique<RecordsSink>(out);
  } else if (format == "words" || format == "words by uses") {
    sink = std::make_unique<WordsSink>(out, format == "words by uses");
  } else {
    sink = std::make_unique<PlainTextSink>(out);
  }
  session.sink = sink.get();
  session.saveEnabled = false;
  for (const std::string& query : queries) {
    runQuery(session, query);
    out << end;
  }
  return out.str();
}

void ToolTest::writeSettings(const UserSettings& settings, const std::string& path) {
  ASSERT_TRUE(saveSettings(settings, 77, path.empty() ? work + "/wordlode2.ini" : path));
}

}  // namespace tooltest
