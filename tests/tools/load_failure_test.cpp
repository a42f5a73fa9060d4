// wordlode-query and a database that does not load or changes while a session reads it: every
// problem gives the loader's line, the hint to wordlode-build, status 1 and no output, for one
// query and for a session on standard input alike; a `cluedata` changed in place between two
// queries, or a block found damaged when first read, ends the run after the query that noticed
// it. Each run is a child process killed after 20 seconds, so that a file that blocks fails the
// test instead of hanging it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/database_writer.h"
#include "db/load_status.h"
#include "tests/support/testutil.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned kTimeLimitSeconds = 20;

// wordlode-query as a child: standard input and output through pipes, standard error to a file.
class Tool {
 public:
  Tool(const std::vector<std::string>& args, const std::string& cwd) : errFile_(cwd + "/err") {
    signal(SIGPIPE, SIG_IGN);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(WORDLODE_QUERY_PATH));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int err = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (chdir(cwd.c_str()) != 0 || err < 0) _exit(127);
      dup2(in[0], 0);
      dup2(out[1], 1);
      dup2(err, 2);
      close(in[1]);
      close(out[0]);
      alarm(kTimeLimitSeconds);  // stays set across exec: SIGALRM ends the program
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~Tool() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0 && status_ == kRunning) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Writes to standard input; a tool that has ended already reads nothing more (EPIPE).
  void write(const std::string& text) {
    const ssize_t n = ::write(in_, text.data(), text.size());
    if (n != static_cast<ssize_t>(text.size()) && errno != EPIPE) {
      ADD_FAILURE() << "cannot write to the tool";
    }
  }
  // Reads standard output until it holds `marker` `times` times, or ends.
  void readUntil(const std::string& marker, size_t times) {
    while (count(marker) < times && readSome()) {
    }
  }
  // Closes standard input, reads the rest, and gives the exit status (-1 on a signal).
  int finish() {
    close(in_);
    in_ = -1;
    while (readSome()) {
    }
    int status = 0;
    waitpid(pid_, &status, 0);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }
  const std::string& out() const { return out_text_; }
  std::string err() const { return testutil::readFile(errFile_); }

 private:
  static constexpr int kRunning = -2;
  size_t count(const std::string& marker) const {
    size_t n = 0;
    for (size_t at = out_text_.find(marker); at != std::string::npos;
         at = out_text_.find(marker, at + 1)) {
      ++n;
    }
    return n;
  }
  bool readSome() {
    struct pollfd p = {out_, POLLIN, 0};
    if (poll(&p, 1, kTimeLimitSeconds * 1000) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    out_text_.append(buf, static_cast<size_t>(n));
    return true;
  }

  std::string errFile_;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int status_ = kRunning;
  std::string out_text_;
};

// 40 entries of 30 clues each: two clue blocks and several entry blocks.
EncodedDatabase manyClues(const std::string& prefix = "Clue ") {
  std::vector<DatabaseRecord> records;
  for (int e = 0; e < 40; ++e) {
    for (int c = 0; c < 30; ++c) {
      records.push_back(testutil::TestRecord("WORD" + std::to_string(100 + e),
                                             prefix + std::to_string(1000 + e * 30 + c)));
    }
  }
  LayoutOptions options;
  options.recordsPerBlock = 100;
  return encodeDatabase(layoutDatabase(records, options));
}

uint32_t le32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
  return v;
}

// Where the first entry block starts, as the index says: after the clue section offset, a
// word, the publishers, the clue blocks and the entry block count, and the first block's key.
uint32_t firstEntryBlockAt(const std::string& clueptrs) {
  size_t at = 8;
  at += 4 + 4 * size_t{le32(clueptrs, at)};
  at += 4 + 4 * size_t{le32(clueptrs, at)} + 4;
  return le32(clueptrs, at + 1 + static_cast<unsigned char>(clueptrs[at]));
}

// Where clue block k starts, as the index says.
uint32_t clueBlockAt(const std::string& clueptrs, size_t k) {
  return le32(clueptrs, 8 + 4 + 4 * size_t{le32(clueptrs, 8)} + 4 + 4 * k);
}

// The files with `cluedata` cut at `cut` and going on with the records, the index listing the
// entry blocks where they now lie and the clue blocks where they were, as a faulty build leaves
// them.
void cutTheClueSection(EncodedDatabase& files, uint32_t cut) {
  std::string& index = files.clueptrs;
  const uint32_t records = firstEntryBlockAt(index);
  files.cluedata = files.cluedata.substr(0, cut) + files.cluedata.substr(records);
  size_t at = 8;
  at += 4 + 4 * size_t{le32(index, at)};
  at += 4 + 4 * size_t{le32(index, at)};
  const uint32_t blocks = le32(index, at);
  at += 4;
  for (uint32_t k = 0; k < blocks; ++k) {
    at += 1 + static_cast<unsigned char>(index[at]);
    const uint32_t moved = le32(index, at) - (records - cut);
    for (int b = 0; b < 4; ++b) index[at + b] = static_cast<char>(moved >> (8 * b));
    at += 4;
  }
}

class LoadFailureTool : public ::testing::Test {
 protected:
  LoadFailureTool() : data(root.file("data")), work(root.file("work")) {
    fs::create_directories(work);
  }
  void writeSound() {
    fs::remove_all(data);
    fs::create_directories(data);
    ASSERT_TRUE(writeDatabaseFiles(data, sound));
  }

  testutil::TempDir root;
  const std::string data, work;
  const EncodedDatabase sound = manyClues();
};

TEST_F(LoadFailureTool, EveryProblemGivesItsLineTheHintAndStatusOne) {
  const std::string cluedata = data + "/cluedata", clueptrs = data + "/clueptrs";
  const std::string hint = loadFailureHint("wordlode-query");
  const std::string section =
      std::to_string(sound.clueptrs[0] | (static_cast<unsigned char>(sound.clueptrs[1]) << 8));
  const auto replaceBy = [](const std::string& path, std::function<void()> make) {
    return [path, make] {
      fs::remove(path);
      make();
    };
  };
  const struct {
    const char* problem;
    std::function<void()> apply;
    std::string line;  // the start of the first line of standard error
  } cases[] = {
      {"cluedata missing", [&] { fs::remove(cluedata); },
       "wordlode-query: " + cluedata + ": no such file\n"},
      {"cluedata a directory", replaceBy(cluedata, [&] { fs::create_directory(cluedata); }),
       "wordlode-query: " + cluedata + ": not a regular file\n"},
      {"cluedata a FIFO", replaceBy(cluedata, [&] { mkfifo(cluedata.c_str(), 0600); }),
       "wordlode-query: " + cluedata + ": not a regular file\n"},
      {"cluedata a character device",
       replaceBy(cluedata, [&] { fs::create_symlink("/dev/zero", cluedata); }),
       "wordlode-query: " + cluedata + ": not a regular file\n"},
      {"cluedata cut to 60 bytes",
       [&] { testutil::writeFile(cluedata, sound.cluedata.substr(0, 60)); },
       "wordlode-query: " + cluedata + ": truncated at byte 60 (the clue count lies at byte " +
           section + ")\n"},
      {"cluedata of another database, with more clues",
       [&] {
         std::string other = manyClues("Another ").cluedata;
         // 2500 clues need three clue blocks; the index lists two.
         const uint32_t at = le32(sound.clueptrs, 0);
         for (int k = 0; k < 4; ++k) other[at + k] = static_cast<char>(2500 >> (8 * k));
         testutil::writeFile(cluedata, other);
       },
       "wordlode-query: " + cluedata +
           ": damaged database, clueptrs and cluedata do not belong "
           "together"},
      {"clueptrs a FIFO", replaceBy(clueptrs, [&] { mkfifo(clueptrs.c_str(), 0600); }),
       "wordlode-query: cannot find clueptrs from dir " + data + " and adjfile " + clueptrs + "\n"},
      {"clueptrs cut short",
       [&] { testutil::writeFile(clueptrs, sound.clueptrs.substr(0, sound.clueptrs.size() - 2)); },
       "wordlode-query: " + clueptrs + ": truncated at byte " +
           std::to_string(sound.clueptrs.size() - 2)},
  };
  for (const auto& c : cases) {
    for (bool once : {true, false}) {
      SCOPED_TRACE(std::string(c.problem) + (once ? ", one query" : ", standard input"));
      writeSound();
      c.apply();
      std::vector<std::string> args = {"--data", data, "--format", "runs"};
      if (once) args.push_back("WORD100");
      Tool tool(args, work);
      if (!once) tool.write("WORD100\nWORD139\n");
      EXPECT_EQ(tool.finish(), 1);
      EXPECT_EQ(tool.out(), "");
      const std::string err = tool.err();
      EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
      // The line, then the hint, and nothing else.
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
      EXPECT_EQ(err.substr(err.size() - std::min(err.size(), hint.size())), hint) << err;
    }
  }
}

TEST_F(LoadFailureTool, ADamagedBlockEndsTheRunAfterTheQueryThatReadIt) {
  const std::string cluedata = data + "/cluedata";
  const std::string end = "{\"end\": true}";
  const struct {
    const char* damage;
    std::function<void()> apply;
    std::string query;
    std::string line;    // standard error, all of it
    std::string listed;  // a clue the answer holds, or ""
    std::string notListed;
  } cases[] = {
      // Its entry blocks start where this index says, inside its longer clue section.
      {"cluedata of another database",
       [&] { testutil::writeFile(cluedata, manyClues("Another ").cluedata); }, "WORD100",
       "wordlode-query: " + cluedata +
           ": damaged database, clueptrs and cluedata do not belong together (entry block 1 "
           "at byte " +
           std::to_string(firstEntryBlockAt(sound.clueptrs)) +
           " starts with a record of an entry outside it)\n",
       "", "Clue"},
      // Clue block 2 is cut by the records behind it: its clues are left out, block 1's listed.
      {"its clue section cut short",
       [&] {
         EncodedDatabase files = sound;
         cutTheClueSection(files, clueBlockAt(sound.clueptrs, 1) + 1000);
         testutil::writeFile(cluedata, files.cluedata);
         testutil::writeFile(data + "/clueptrs", files.clueptrs);
       },
       "WORD1?9",
       "wordlode-query: " + cluedata +
           ": damaged database, clueptrs and cluedata do not belong together (clue block 2 at "
           "byte " +
           std::to_string(clueBlockAt(sound.clueptrs, 1)) + " runs into entry block 1 at byte " +
           std::to_string(clueBlockAt(sound.clueptrs, 1) + 1000) + ")\n",
       "Clue 1270", "Clue 2170"},
      {"cut inside its last record",
       [&] { testutil::writeFile(cluedata, sound.cluedata.substr(0, sound.cluedata.size() - 5)); },
       "WORD139",
       "wordlode-query: " + cluedata + ": truncated at byte " +
           std::to_string(sound.cluedata.size() - 5) + " (entry block ",
       "Clue 2170", "Clue 2199"},
  };
  for (const auto& c : cases) {
    for (bool once : {true, false}) {
      SCOPED_TRACE(std::string(c.damage) + (once ? ", one query" : ", standard input"));
      writeSound();
      c.apply();
      std::vector<std::string> args = {"--data", data, "--format", "runs"};
      if (once) args.push_back(c.query);
      Tool tool(args, work);
      // The second query of the session is never answered.
      if (!once) tool.write(c.query + "\nWORD120\n");
      EXPECT_EQ(tool.finish(), 1);
      const std::string& out = tool.out();
      EXPECT_FALSE(out.empty());
      size_t ends = 0;
      for (size_t at = out.find(end); at != std::string::npos; at = out.find(end, at + 1)) ++ends;
      EXPECT_EQ(ends, once ? 0u : 1u) << out;
      if (!c.listed.empty()) {
        EXPECT_NE(out.find(c.listed), std::string::npos) << out;
      }
      EXPECT_EQ(out.find(c.notListed), std::string::npos) << out;
      const std::string err = tool.err();
      EXPECT_EQ(err.rfind(c.line, 0), 0u) << err;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
  }
}

TEST_F(LoadFailureTool, DataChangedInPlaceEndsTheSessionAfterTheQueryThatNoticedIt) {
  writeSound();
  Tool tool({"--data", data, "--format", "runs"}, work);
  const std::string end = "{\"end\": true}";
  tool.write("WORD100\n");
  tool.readUntil(end, 1);
  ASSERT_NE(tool.out().find("Clue 1000"), std::string::npos) << tool.out();

  // Rewritten in place, its time moved on (a write in the same clock tick can keep it).
  const std::string cluedata = data + "/cluedata";
  const int fd = open(cluedata.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::string zeros(sound.cluedata.size(), '\0');
  ASSERT_EQ(pwrite(fd, zeros.data(), zeros.size(), 0), static_cast<ssize_t>(zeros.size()));
  close(fd);
  const struct timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 100, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, cluedata.c_str(), later, 0), 0);

  // WORD139 lies in blocks not read before: its answer is written, then the session ends; the
  // third query is never answered.
  tool.write("WORD139\nWORD100\n");
  EXPECT_EQ(tool.finish(), 1);
  const std::string& out = tool.out();
  size_t ends = 0;
  for (size_t at = out.find(end); at != std::string::npos; at = out.find(end, at + 1)) ++ends;
  EXPECT_EQ(ends, 2u) << out;
  EXPECT_EQ(out.find("Clue 2170"), std::string::npos) << out;
  EXPECT_EQ(tool.err(), "wordlode-query: " + cluedata + " changed while it was read\n");
}

}  // namespace
