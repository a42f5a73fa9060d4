// The commit of OUTDIR, run through the real wordlode-build: concurrent builds, a kill at each
// step of the commit, failed commits, signals, and readers that open the files meanwhile.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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

// Runs wordlode-build with `args` and the environment variables `env` ("NAME=value") added;
// `ignoreInterrupt` starts it with SIGINT ignored. A build still running after two minutes is
// ended by SIGALRM (status -SIGALRM), so a hang fails the test with the build's messages.
// Everything the child needs is made before the fork: the tests fork from several threads, and
// between fork and exec the child calls only async-signal-safe functions.
BuildRun runBuilder(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                    bool ignoreInterrupt = false) {
  testutil::TempDir scratch;
  const std::string errFile = scratch.file("err");
  std::vector<char*> argv{const_cast<char*>(WORDLODE_BUILD_PATH)};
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
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, STDERR_FILENO);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDIN_FILENO);
    if (ignoreInterrupt) signal(SIGINT, SIG_IGN);
    alarm(120);
    execve(WORDLODE_BUILD_PATH, argv.data(), envp.data());
    _exit(127);
  }
  BuildRun run;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  run.err = testutil::readFile(errFile);
  return run;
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

TEST_F(CommitTest, ConcurrentBuildsLeaveOneWholeDatabaseEachTime) {
  ASSERT_EQ(runBuilder({"-q", "-o", out(), inputA()}).status, 0);
  // A reader opens the files all the while; every set it opens is one database.
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, mixed{0};
  std::thread reader([&] {
    while (!stop) {
      const Database seen = readAsReader(out());
      if (!sameIndexAndData(seen, a_) && !sameIndexAndData(seen, b_)) ++mixed;
      ++reads;
    }
  });
  int waited = 0;
  for (int pair = 0; pair < 40; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    BuildRun first, second;
    std::thread one([&] { first = runBuilder({"-o", out(), pair % 2 ? inputA() : inputB()}); });
    second = runBuilder({"-o", out(), pair % 2 ? inputB() : inputA()});
    one.join();
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(second.status, 0) << second.err;
    waited += first.err.find("waiting for another build") != std::string::npos ||
              second.err.find("waiting for another build") != std::string::npos;
    const Database now = readDatabase(out());
    EXPECT_TRUE(now == a_ || now == b_);
    expectClean(out());
  }
  stop = true;
  reader.join();
  EXPECT_EQ(mixed, 0) << "of " << reads << " reads";
  EXPECT_GT(reads, 40);
  // The builds overlapped: some of them found the other at work.
  EXPECT_GT(waited, 0);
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
