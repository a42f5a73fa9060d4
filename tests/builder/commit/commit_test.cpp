// The commit of OUTDIR, run through the real wordlode-build and, where a test steps into the
// commit, through wordlode-build-hooked (the same program with the hooks of hooked_build.cpp):
// concurrent builds, a kill at each step of the commit, failed commits, signals, and readers that
// open the files meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "db/commit_journal.h"
#include "tests/builder/build_helpers.h"
#include "tests/support/testutil.h"

namespace {

using Names = std::vector<std::string>;

struct BuildRun {
  int status = -1;  // the exit status, or -N when ended by signal N
  std::string err;
};

// A wordlode-build run as a child process, with `args` and the environment variables `env`
// ("NAME=value") added; `ignoreInterrupt` starts it with SIGINT ignored. With variables it is
// wordlode-build-hooked, whose hooks they set, unless `program` names another. Its standard error
// comes through a pipe. A build still running after two minutes is ended by SIGALRM (status
// -SIGALRM), so a hang fails the test with the build's messages. Everything the child needs is
// made before the fork: the tests fork from several threads, and between fork and exec the
// child calls only async-signal-safe functions.
class Builder {
 public:
  explicit Builder(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   bool ignoreInterrupt = false, const char* program = nullptr) {
    if (!program) program = env.empty() ? WORDLODE_BUILD_PATH : WORDLODE_BUILD_HOOKED_PATH;
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    const auto overridden = [&env](const char* entry) {
      for (const auto& e : env) {
        const size_t name = e.find('=') + 1;
        if (std::strncmp(entry, e.c_str(), name) == 0) return true;
      }
      return false;
    };
    for (char** e = environ; *e; ++e)
      if (!overridden(*e)) envp.push_back(*e);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    // Close-on-exec, so that a build another thread starts meanwhile does not hold this pipe
    // open; the child's own copy on its standard error stays.
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
      err_ = "cannot make a pipe";
      return;
    }
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(pipeFds[1], STDERR_FILENO);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDIN_FILENO);
      if (ignoreInterrupt) signal(SIGINT, SIG_IGN);
      alarm(120);
      execve(program, argv.data(), envp.data());
      _exit(127);
    }
    close(pipeFds[1]);
    errFd_ = pipeFds[0];
    if (pid < 0) {
      err_ = "cannot fork";
      return;
    }
    pid_ = pid;
    running_ = true;
  }

  // A build not waited for (a test that failed half-way) is killed, so none is left stopped.
  ~Builder() {
    if (running_) {
      kill(pid_, SIGKILL);
      while (running_ && reap(0)) {
      }
    }
    if (errFd_ >= 0) close(errFd_);
  }
  Builder(const Builder&) = delete;
  Builder& operator=(const Builder&) = delete;

  // Waits until the build stops itself (WORDLODE_BUILD_STOP_AT); false when it ends instead.
  bool waitUntilStopped() {
    while (running_ && !stopped_ && reap(WUNTRACED)) {
    }
    return stopped_;
  }

  void resume() {
    if (stopped_) kill(pid_, SIGCONT);
    stopped_ = false;
  }

  // Reads the build's standard error until `text` has come; false when the build ends or stops
  // without writing it.
  bool waitForText(const std::string& text) {
    while (err_.find(text) == std::string::npos) {
      pollfd ready{errFd_, POLLIN, 0};
      // A build that stops writes no more: the pipe is looked at again after each while.
      if (poll(&ready, 1, 50) > 0) {
        if (!readSome()) return false;
      } else if (!running_ || stopped_ || (reap(WNOHANG | WUNTRACED) && (!running_ || stopped_))) {
        return false;
      }
    }
    return true;
  }

  // Lets the build run to its end (a stopped one is continued) and gives its status and all it
  // wrote to its standard error.
  BuildRun finish() {
    resume();
    while (readSome()) {
    }
    while (running_ && reap(0)) {
    }
    return {status_, err_};
  }

 private:
  bool readSome() {
    if (errFd_ < 0) return false;
    char buf[4096];
    ssize_t n;
    while ((n = read(errFd_, buf, sizeof buf)) < 0 && errno == EINTR) {
    }
    if (n <= 0) return false;
    err_.append(buf, static_cast<size_t>(n));
    return true;
  }

  // One waitpid with `options`; false when it reports nothing. Notes a stop or the end.
  bool reap(int options) {
    int status = 0;
    pid_t got;
    while ((got = waitpid(pid_, &status, options)) < 0 && errno == EINTR) {
    }
    if (got != pid_) return false;
    if (WIFSTOPPED(status)) stopped_ = true;
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      running_ = stopped_ = false;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
    return true;
  }

  pid_t pid_ = -1;
  int errFd_ = -1;
  std::string err_;
  bool running_ = false;  // started and not yet reaped
  bool stopped_ = false;  // stopped by itself and not continued since
  int status_ = -1;
};

BuildRun runBuilder(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                    bool ignoreInterrupt = false) {
  return Builder(args, env, ignoreInterrupt).finish();
}

// The database files of one build, as bytes.
struct Database {
  std::string clueptrs, cluedata, longs, keyindex;
  bool operator==(const Database& o) const {
    return clueptrs == o.clueptrs && cluedata == o.cluedata && longs == o.longs &&
           keyindex == o.keyindex;
  }
};

Database readDatabase(const std::string& dir) {
  return {testutil::readFile(dir + "/clueptrs"), testutil::readFile(dir + "/cluedata"),
          testutil::readFile(dir + "/longs"), testutil::readFile(dir + "/keyindex")};
}

std::string readDescriptor(int fd) {
  std::string bytes;
  char buf[65536];
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buf, sizeof buf, at);
    if (n <= 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    at += n;
  }
  return bytes;
}

// What a reader that follows the journal sees: clueptrs, cluedata and the key index opened as
// one set.
Database readAsReader(const std::string& dir) {
  const std::vector<int> fds =
      commit_journal::openConsistent(dir, {"clueptrs", "cluedata", "keyindex"});
  Database db;
  db.clueptrs = fds[0] >= 0 ? readDescriptor(fds[0]) : "(none)";
  db.cluedata = fds[1] >= 0 ? readDescriptor(fds[1]) : "(none)";
  db.keyindex = fds[2] >= 0 ? readDescriptor(fds[2]) : "(none)";
  for (int fd : fds)
    if (fd >= 0) close(fd);
  return db;
}

bool sameIndexAndData(const Database& a, const Database& b) {
  return a.clueptrs == b.clueptrs && a.cluedata == b.cluedata && a.keyindex == b.keyindex;
}

// Two inputs of different sizes, so that their files differ in every byte count, and their
// databases built once each into a directory of their own.
class CommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string small = "lion\tBig cat\tNYT\t2021-03-01\nmane\tLion's hair\tNYT\t2020\n";
    std::string large;
    for (int i = 0; i < 3000; ++i) {
      large += "word" + std::to_string(i) + "\tClue " + std::to_string(i % 700) +
               "\tLAT\t2019\t\t" + (i % 50 == 0 ? "1" : "0") + "\tp" + std::to_string(i % 7) + "\n";
    }
    testutil::writeFile(inputA(), small);
    testutil::writeFile(inputB(), large);
    ASSERT_EQ(runBuilder({"-q", "-o", tmp_.file("refA"), inputA()}).status, 0);
    ASSERT_EQ(runBuilder({"-q", "-o", tmp_.file("refB"), inputB()}).status, 0);
    a_ = readDatabase(tmp_.file("refA"));
    b_ = readDatabase(tmp_.file("refB"));
    ASSERT_NE(a_.cluedata.size(), b_.cluedata.size());
    ASSERT_FALSE(b_.longs.empty());
  }

  std::string inputA() const { return tmp_.file("a.tsv"); }
  std::string inputB() const { return tmp_.file("b.tsv"); }
  std::string out() const { return tmp_.file("out"); }

  // OUTDIR holds the database and nothing of a commit.
  void expectClean(const std::string& dir, const Names& names = {"cluedata", "clueoffsets",
                                                                 "clueptrs", "keyindex", "longs"}) {
    EXPECT_EQ(buildtest::listDir(dir), names);
  }

  testutil::TempDir tmp_;
  Database a_, b_;
};

// A build into OUTDIR while another commits there, the committing one paused at each step:
// the second waits for it, a reader sees one whole database meanwhile, and once the first goes
// on both complete, the second's database the one left.
TEST_F(CommitTest, ABuildStartedWhileAnotherCommitsWaitsForItAtEachStep) {
  const std::vector<std::string> steps = {
      "staged",      "journal",          "away-cluedata",  "in-cluedata",   "away-clueptrs",
      "in-clueptrs", "away-clueoffsets", "in-clueoffsets", "away-keyindex", "in-keyindex",
      "away-longs",  "in-longs",         "moved",          "done"};
  ASSERT_EQ(runBuilder({"-q", "-o", out(), inputA()}).status, 0);
  for (const std::string& step : steps) {
    SCOPED_TRACE("first build paused after " + step);
    Builder first({"-q", "-o", out(), inputB()}, {"WORDLODE_BUILD_STOP_AT=" + step});
    ASSERT_TRUE(first.waitUntilStopped()) << first.finish().err;
    // The second stops before its own commit, so that what the first left can be seen.
    Builder second({"-o", out(), inputA()}, {"WORDLODE_BUILD_STOP_AT=staged"});
    ASSERT_TRUE(second.waitForText("waiting for another build into " + out() + " to finish\n"))
        << second.finish().err;
    // The journal makes the new database the one readers find.
    EXPECT_TRUE(sameIndexAndData(readAsReader(out()), step == "staged" ? a_ : b_));
    first.resume();
    const BuildRun firstRun = first.finish();
    EXPECT_EQ(firstRun.status, 0) << firstRun.err;
    ASSERT_TRUE(second.waitUntilStopped()) << second.finish().err;
    EXPECT_TRUE(readDatabase(out()) == b_);
    second.resume();
    const BuildRun secondRun = second.finish();
    EXPECT_EQ(secondRun.status, 0) << secondRun.err;
    EXPECT_TRUE(readDatabase(out()) == a_);
    expectClean(out());
  }
}

TEST_F(CommitTest, ConcurrentBuildsIntoANewDirectoryTakeTurns) {
  for (int pair = 0; pair < 10; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    const std::string fresh = tmp_.file("new" + std::to_string(pair) + "/db");
    BuildRun first, second;
    std::thread one([&] { first = runBuilder({"-q", "-o", fresh, inputA()}); });
    second = runBuilder({"-q", "-o", fresh, inputB()});
    one.join();
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    const Database now = readDatabase(fresh);
    EXPECT_TRUE(now == a_ || now == b_);
    expectClean(fresh);
  }
  // A build that fails into a directory it made leaves no directory behind.
  testutil::writeFile(tmp_.file("bad.tsv"), "lion\tBig cat\tNobody Knows\t2020\n");
  EXPECT_EQ(runBuilder({"-q", "-o", tmp_.file("never/db"), tmp_.file("bad.tsv")}).status, 1);
  EXPECT_EQ(buildtest::listDir(tmp_.file("never")), Names{});
}

TEST_F(CommitTest, NoWaitFailsWhileAnotherBuildHoldsTheDirectory) {
  ASSERT_EQ(runBuilder({"-q", "-o", out(), inputA()}).status, 0);
  const int fd = open(out().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(fd, LOCK_EX), 0);
  const BuildRun refused = runBuilder({"--no-wait", "-o", out(), inputB()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "wordlode-build: " + out() +
                             " is being written by another wordlode-build (--no-wait)\n");
  EXPECT_TRUE(readDatabase(out()) == a_);
  // Without --no-wait the build waits for the lock and then goes on.
  BuildRun waiting;
  std::thread build([&] { waiting = runBuilder({"-o", out(), inputB()}); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(readDatabase(out()) == a_);
  flock(fd, LOCK_UN);
  close(fd);
  build.join();
  EXPECT_EQ(waiting.status, 0) << waiting.err;
  EXPECT_NE(waiting.err.find("waiting for another build into " + out()), std::string::npos);
  EXPECT_TRUE(readDatabase(out()) == b_);
  expectClean(out());
}

// Every step of the commit of database B over database A: killed there, the directory reads
// as one of the two, and the next build completes or undoes what was left.
TEST_F(CommitTest, AKillAtEachStepLeavesOneDatabaseAndTheNextBuildCleansUp) {
  const std::vector<std::string> steps = {"journal",       "away-cluedata", "in-cluedata",
                                          "away-clueptrs", "in-clueptrs",   "away-keyindex",
                                          "in-keyindex",   "away-longs",    "in-longs",
                                          "moved",         "done"};
  for (const std::string& step : steps) {
    SCOPED_TRACE("killed after " + step);
    testutil::TempDir dir;
    const std::string outDir = dir.file("db");
    ASSERT_EQ(runBuilder({"-q", "-o", outDir, inputA()}).status, 0);
    testutil::writeFile(outDir + "/netdata", "kept\n");
    const BuildRun killed =
        runBuilder({"-q", "-o", outDir, inputB()}, {"WORDLODE_BUILD_KILL_AT=" + step});
    ASSERT_EQ(killed.status, -SIGKILL) << killed.err;
    // The journal was written before the first step: from then on the new database is it.
    EXPECT_TRUE(sameIndexAndData(readAsReader(outDir), b_));
    // A build with nothing to write (it completes the commit, then writes its own netdata).
    testutil::writeFile(dir.file("hits.tsv"), "lion\t5\t1\t0\n");
    const BuildRun next = runBuilder({"-q", "--netdata", dir.file("hits.tsv"), "-o", outDir});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(readDatabase(outDir) == b_);
    expectClean(outDir, {"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs", "netdata"});
  }
}

TEST_F(CommitTest, AKillWhileUndoingAFailedCommitLeavesTheOldDatabase) {
  // The last move fails; the build turns the journal back and is killed before it has put
  // anything back: readers and the next build go back to the old database.
  for (const std::string failAt : {"in-cluedata", "in-longs"}) {
    SCOPED_TRACE("failing at " + failAt);
    testutil::TempDir dir;
    const std::string outDir = dir.file("db");
    ASSERT_EQ(runBuilder({"-q", "-o", outDir, inputA()}).status, 0);
    const BuildRun killed =
        runBuilder({"-q", "-o", outDir, inputB()},
                   {"WORDLODE_BUILD_FAIL_AT=" + failAt, "WORDLODE_BUILD_KILL_AT=back"});
    ASSERT_EQ(killed.status, -SIGKILL) << killed.err;
    EXPECT_TRUE(sameIndexAndData(readAsReader(outDir), a_));
    testutil::writeFile(dir.file("hits.tsv"), "lion\t5\t1\t0\n");
    const BuildRun next = runBuilder({"-q", "--netdata", dir.file("hits.tsv"), "-o", outDir});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_TRUE(readDatabase(outDir) == a_);
    expectClean(outDir, {"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs", "netdata"});
  }
}

TEST_F(CommitTest, AKillBeforeTheJournalKeepsTheOldDatabase) {
  // Killed while staging (SIGKILL: no handler runs), the temporary directory stays behind.
  ASSERT_EQ(runBuilder({"-q", "-o", out(), inputA()}).status, 0);
  const std::string stale = out() + "/" + commit_journal::kStagingPrefix + "dead01";
  ASSERT_EQ(mkdir(stale.c_str(), 0777), 0);
  testutil::writeFile(stale + "/cluedata", "half");
  EXPECT_TRUE(sameIndexAndData(readAsReader(out()), a_));
  ASSERT_EQ(runBuilder({"-q", "-o", out(), inputB()}).status, 0);
  EXPECT_TRUE(readDatabase(out()) == b_);
  expectClean(out());
}

TEST_F(CommitTest, AFailedCommitLeavesTheDirectoryAsItWas) {
  struct Case {
    const char* name;
    bool longsDirectory;
    std::string failAt;
  };
  const Case cases[] = {
      {"a directory named longs", true, ""},
      {"the last move fails", false, "in-longs"},
      {"a move away fails", false, "away-clueptrs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::TempDir dir;
    const std::string outDir = dir.file("db");
    ASSERT_EQ(runBuilder({"-q", "-o", outDir, inputA()}).status, 0);
    Names before = {"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs"};
    if (c.longsDirectory) {
      ASSERT_EQ(unlink((outDir + "/longs").c_str()), 0);
      ASSERT_EQ(mkdir((outDir + "/longs").c_str(), 0777), 0);
    }
    const Database old = readDatabase(outDir);
    std::vector<std::string> env;
    if (!c.failAt.empty()) env.push_back("WORDLODE_BUILD_FAIL_AT=" + c.failAt);
    const BuildRun failed = runBuilder({"-q", "-o", outDir, inputB()}, env);
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(
        failed.err.find(c.longsDirectory ? "cannot replace " + outDir + "/longs: it is a directory"
                                         : "cannot move"),
        std::string::npos)
        << failed.err;
    EXPECT_TRUE(readDatabase(outDir) == old);
    expectClean(outDir, before);
  }
}

TEST_F(CommitTest, AnInterruptHeldBackDuringTheMoveLetsTheCommitComplete) {
  ASSERT_EQ(runBuilder({"-q", "-o", out(), inputA()}).status, 0);
  const BuildRun done =
      runBuilder({"-q", "-o", out(), inputB()}, {"WORDLODE_BUILD_INTERRUPT_AT=in-cluedata"});
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_TRUE(readDatabase(out()) == b_);
  expectClean(out());
  // When the commit fails, the held-back interrupt ends the build once OUTDIR is restored.
  const BuildRun interrupted =
      runBuilder({"-q", "-o", out(), inputA()},
                 {"WORDLODE_BUILD_INTERRUPT_AT=in-cluedata", "WORDLODE_BUILD_FAIL_AT=in-longs"});
  EXPECT_EQ(interrupted.status, -SIGINT) << interrupted.err;
  EXPECT_TRUE(readDatabase(out()) == b_);
  expectClean(out());
}

// The hooks are the test program's: the program itself reads none of their variables.
TEST_F(CommitTest, TheProgramItselfTakesNoHooks) {
  ASSERT_EQ(runBuilder({"-q", "-o", out(), inputA()}).status, 0);
  const BuildRun run =
      Builder({"-q", "-o", out(), inputB()},
              {"WORDLODE_BUILD_KILL_AT=staged", "WORDLODE_BUILD_INTERRUPT_AT=journal",
               "WORDLODE_BUILD_STOP_AT=moved", "WORDLODE_BUILD_FAIL_AT=in-cluedata"},
              false, WORDLODE_BUILD_PATH)
          .finish();
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(readDatabase(out()) == b_);
  expectClean(out());
}

TEST_F(CommitTest, AnInterruptIgnoredAtTheStartStaysIgnored) {
  // Interrupted while it stages its files: caught, it would remove them and end.
  const BuildRun ignored =
      runBuilder({"-q", "-o", out(), inputB()}, {"WORDLODE_BUILD_INTERRUPT_AT=staged"}, true);
  EXPECT_EQ(ignored.status, 0) << ignored.err;
  EXPECT_TRUE(readDatabase(out()) == b_);
  const BuildRun caught =
      runBuilder({"-q", "-o", out(), inputA()}, {"WORDLODE_BUILD_INTERRUPT_AT=staged"});
  EXPECT_EQ(caught.status, -SIGINT);
  EXPECT_TRUE(readDatabase(out()) == b_);
  expectClean(out());
}

}  // namespace
