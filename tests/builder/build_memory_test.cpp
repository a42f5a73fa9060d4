// The builder's memory budget: sizes for --memory, records written out to scratch files and
// read back to the same database, many records built within a small budget, repeated uses that
// cost no memory, and a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "db/database_writer.h"
#include "tests/builder/build_helpers.h"
#include "tests/import/puzzle_writers.h"
#include "tests/support/testutil.h"
#include "tools/builder/builder.h"
#include "tools/builder/memory_budget.h"
#include "tools/builder/records/database_files.h"
#include "tools/builder/records/use_fold.h"

namespace {

using Names = std::vector<std::string>;

TEST(MemoryBudget, ReadsSizesWithUnits) {
  const struct {
    const char* text;
    std::optional<uint64_t> bytes;
  } cases[] = {
      {"0", 0},
      {"123", 123},
      {"123B", 123},
      {"64K", 64u << 10},
      {"64k", 64u << 10},
      {"512M", 512u << 20},
      {"512MiB", 512u << 20},
      {"512mb", 512u << 20},
      {"4G", uint64_t{4} << 30},
      {"1.5G", uint64_t{3} << 29},
      {"0.5k", 512},
      {"2T", uint64_t{2} << 40},
      {"8388607T", uint64_t{8388607} << 40},
      {"8388608T", std::nullopt},  // 2^63
      {"99999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"G", std::nullopt},
      {"1.G", std::nullopt},
      {".5G", std::nullopt},
      {"-1G", std::nullopt},
      {"4 G", std::nullopt},
      {"4GG", std::nullopt},
      {"4X", std::nullopt},
      {"4iB", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseMemorySize(c.text), c.bytes);
  }
  EXPECT_GE(defaultMemoryBudget(), kMinMemoryBudget);
}

// Clue-use lines with many distinct records, each record's uses spread over the whole input,
// with theme uses of puzzles, thesaurus uses and years and difficulties known or not.
std::string manyUses(size_t lines, unsigned seed) {
  std::mt19937 random(seed);
  const char* const codes[] = {"NYT", "LAT", "WSJ", "ZZZ", "unk", "USA"};
  std::string text;
  for (size_t i = 0; i < lines; ++i) {
    const unsigned entry = random() % 3000, clue = random() % 2500;
    text += "W" + std::to_string(entry) + "X\tClue " + std::to_string(clue) + " of " +
            std::to_string(clue % 7) + "\t" + codes[(entry + clue) % 6] + "\t" +
            (random() % 5 == 0 ? "" : std::to_string(1950 + random() % 70)) + "\t" +
            (random() % 3 == 0 ? "" : std::to_string(1 + random() % 6)) + "\t" +
            (entry % 11 == 0 ? "1" : "0") + "\tp" + std::to_string(entry % 13) + "\n";
  }
  return text;
}

// The uses of manyUses as one batch, their entries interned into `entries`.
UseBatch batchOf(size_t uses, unsigned seed, StringTable& entries,
                 std::vector<std::string>& texts) {
  std::mt19937 random(seed);
  UseBatch batch;
  texts.clear();
  texts.reserve(uses);
  for (size_t i = 0; i < uses; ++i) {
    const unsigned entry = random() % 2000;
    texts.push_back("Clue " + std::to_string(random() % 1500));
    batch.clues.push_back(texts.back());
    batch.uses.push_back(
        UseRef{entries.intern("E" + std::to_string(entry)), static_cast<uint8_t>(entry % 18),
               static_cast<uint8_t>(random() % 129), static_cast<uint8_t>(random() % 7),
               static_cast<uint8_t>(entry % 5 == 0)});
  }
  return batch;
}

TEST(UseFolder, RecordsWrittenOutOnASmallBudgetLayOutAsInMemory) {
  testutil::TempDir tmp;
  std::string files[2];
  size_t runs[2] = {0, 0};
  for (int spilled = 0; spilled < 2; ++spilled) {
    SCOPED_TRACE(spilled ? "written out" : "in memory");
    StringTable entries, puzzles;
    FoldOptions options;
    int next = 0;
    if (spilled) {
      options.budget = 1;  // below the tables alone: every part is written out at its least
      options.minPartBytes = 4096;
      options.scratch = [&](std::string& path, std::string& error) {
        path = tmp.file("scratch-" + std::to_string(next++));
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        if (fd < 0) error = "cannot create " + path;
        return fd;
      };
    }
    UseFolder folder(3, options, entries, puzzles);
    std::string error;
    for (unsigned b = 0; b < 12; ++b) {
      std::vector<std::string> texts;
      UseBatch batch = batchOf(2500, b, entries, texts);
      std::vector<ThemeRef> themes;
      ASSERT_TRUE(folder.add(b % 3, batch, themes, error)) << error;
      EXPECT_TRUE(batch.uses.empty() && batch.clues.empty());
    }
    ASSERT_TRUE(folder.finish(error)) << error;
    EXPECT_EQ(folder.uses(), 30000u);
    runs[spilled] = folder.runs().size();
    entries.rank(2);
    folder.clues().rank(2);
    LayoutOptions layoutOptions;
    layoutOptions.recordsPerBlock = 7;
    RecordLayout layout;
    ASSERT_TRUE(layoutTallies(folder, entries, 2, layoutOptions, layout, error)) << error;
    EXPECT_GT(layout.records.size(), 10000u);
    // Records and answers written out too when short of memory.
    EXPECT_EQ(layout.records.writesOut(), spilled == 1);
    EXPECT_EQ(layout.answers.spilled(), spilled == 1);
    DatabaseLayout database;
    ASSERT_TRUE(databaseLayoutOf(layout, entries, folder.clues(), database, error)) << error;
    const EncodedDatabase encoded = encodeDatabase(database);
    files[spilled] = encoded.clueptrs + encoded.cluedata + encoded.clueoffsets + encoded.keyindex;
    // The files written in pieces on several threads hold the same bytes.
    const std::string db = tmp.file(spilled ? "written-out" : "in-memory");
    {
      StagedOutput staged;
      ASSERT_TRUE(staged.begin(db, error)) << error;
      // The clue texts read back from a scratch file too.
      StoredTexts texts(folder.clues());
      if (spilled) {
        ASSERT_TRUE(texts.writeOut(options.scratch, 3, error)) << error;
        folder.clues().freeTexts();
      }
      ASSERT_TRUE(stageClueData(layout, entries, texts, 3, staged, error)) << error;
      ASSERT_TRUE(staged.commit(error)) << error;
    }
    EXPECT_TRUE(testutil::readFile(db + "/cluedata") == encoded.cluedata);
    EXPECT_TRUE(testutil::readFile(db + "/clueptrs") == encoded.clueptrs);
    EXPECT_TRUE(testutil::readFile(db + "/clueoffsets") == encoded.clueoffsets);
    // The key index made from the entry words alone is the one made from the whole file.
    EXPECT_FALSE(encoded.keyindex.empty());
    EXPECT_TRUE(testutil::readFile(db + "/keyindex") == encoded.keyindex);
    // Every scratch file is gone once laid out and written, the layout freed.
    layout.records.clear();
    layout.answers.clear();
    EXPECT_EQ(buildtest::listDir(tmp.path()).size(), spilled ? 2u : 1u);
  }
  EXPECT_EQ(runs[0], 0u);
  EXPECT_GE(runs[1], 10u);
  EXPECT_TRUE(files[0] == files[1]);
}

TEST(UseFolder, RepeatsFarApartAreAddedUpWithinTheBudget) {
  testutil::TempDir tmp;
  StringTable entries, puzzles;
  FoldOptions options;
  options.budget = 1;               // below the tables: the part gets its least,
  options.minPartBytes = 4u << 20;  // room for the distinct records, not for every use
  int made = 0;
  options.scratch = [&](std::string& path, std::string&) {
    path = tmp.file("scratch-" + std::to_string(made++));
    return open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  };
  UseFolder folder(1, options, entries, puzzles);
  // 60,000 records, more than fit the cache-sized table at once, each used once a round.
  constexpr int kRecords = 60000, kRounds = 40;
  std::vector<uint32_t> ids;
  for (int e = 0; e < kRecords / 10; ++e) ids.push_back(entries.intern("E" + std::to_string(e)));
  std::vector<std::string> texts;
  for (int c = 0; c < 10; ++c) texts.push_back("Clue " + std::to_string(c));
  std::string error;
  for (int round = 0; round < kRounds; ++round) {
    UseBatch batch;
    for (int r = 0; r < kRecords; ++r) {
      batch.uses.push_back(UseRef{ids[r / 10], 10, static_cast<uint8_t>(round % 100 + 1), 2, 0});
      batch.clues.push_back(texts[r % 10]);
    }
    std::vector<ThemeRef> themes;
    ASSERT_TRUE(folder.add(0, batch, themes, error)) << error;
  }
  ASSERT_TRUE(folder.finish(error)) << error;
  // 2.4 million uses in 38 MB of tallies had they been kept; added up they fit.
  EXPECT_FALSE(folder.spilled());
  EXPECT_EQ(made, 0);
  entries.rank(1);
  folder.clues().rank(1);
  RecordLayout layout;
  ASSERT_TRUE(layoutTallies(folder, entries, 2, LayoutOptions(), layout, error)) << error;
  std::vector<StoredRecord> records;
  ASSERT_TRUE(layout.records.all(records, error)) << error;
  ASSERT_EQ(records.size(), static_cast<size_t>(kRecords));
  for (const StoredRecord& r : records) {
    ASSERT_EQ(r.useCount, kRounds);
    ASSERT_EQ(r.difficultySum, 2 * kRounds);
    ASSERT_EQ(r.year, 1899 + kRounds);
  }
}

TEST(BuildMemory, ABuildThatWritesRecordsOutGivesTheSameBytes) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("a.tsv"), manyUses(40000, 5));
  testutil::writeFile(tmp.file("b.tsv"), manyUses(30000, 6));
  const Names names{"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs"};
  std::vector<std::string> bytes[2];
  for (int small = 0; small < 2; ++small) {
    BuildOptions options;
    options.outDir = tmp.file(small ? "small" : "plain");
    options.inputs = {tmp.file("a.tsv"), tmp.file("b.tsv")};
    options.quiet = true;
    options.threads = 3;
    // Whole files a chunk for the plain build, so that a chunk's entry words are interned in
    // several batches; small chunks for the other.
    options.chunkBytes = small ? 50000 : 8 << 20;
    if (small) {
      options.memory = 1;
      options.minRunBytes = 65536;
    }
    std::ostringstream out, err;
    ASSERT_EQ(runBuild(options, out, err), 0) << err.str();
    ASSERT_EQ(buildtest::listDir(options.outDir), names);
    for (const auto& name : names)
      bytes[small].push_back(testutil::readFile(options.outDir + "/" + name));
  }
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_TRUE(bytes[0][i] == bytes[1][i]);
  }
  EXPECT_GT(buildtest::recordRows(tmp.file("small")).size(), 30000u);
  EXPECT_FALSE(bytes[1][3].empty());  // theme groups
}

// Clue-use lines whose entry and clue pairs each have uses of several publishers, theme marks
// and puzzles, in no order.
std::string mixedUses(size_t lines, unsigned seed) {
  std::mt19937 random(seed);
  const char* const codes[] = {"NYT", "LAT", "WSJ", "ZZZ", "unk", "USA"};
  std::string text;
  for (size_t i = 0; i < lines; ++i) {
    const unsigned entry = random() % 300, clue = random() % 60;
    text += "W" + std::to_string(entry) + "\tClue " + std::to_string(clue) + "\t" +
            codes[random() % 6] + "\t" + std::to_string(1950 + random() % 70) + "\t\t" +
            std::to_string(random() % 2) + "\tp" + std::to_string(random() % 40) + "\n";
  }
  return text;
}

// However many threads read, fold and write the uses, in memory or through scratch files, the
// database comes out in the same bytes: the records of one entry and clue in the same order too.
TEST(BuildMemory, AnyNumberOfThreadsGivesTheSameBytes) {
  testutil::TempDir tmp;
  testutil::writeFile(tmp.file("a.tsv"), mixedUses(30000, 7));
  testutil::writeFile(tmp.file("b.tsv"), mixedUses(20000, 8));
  const Names names{"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs"};
  std::vector<std::string> first;
  for (const unsigned threads : {1u, 2u, 4u, 8u}) {
    for (const bool small : {false, true}) {
      SCOPED_TRACE(std::to_string(threads) + (small ? " threads, written out" : " threads"));
      BuildOptions options;
      options.outDir = tmp.file("db-" + std::to_string(threads) + (small ? "-small" : ""));
      options.inputs = {tmp.file("a.tsv"), tmp.file("b.tsv")};
      options.quiet = true;
      options.threads = threads;
      options.chunkBytes = 40000;  // many chunks, read by every thread
      if (small) {
        options.memory = 1;
        options.minRunBytes = 65536;
      }
      std::ostringstream out, err;
      ASSERT_EQ(runBuild(options, out, err), 0) << err.str();
      std::vector<std::string> bytes;
      for (const auto& name : names)
        bytes.push_back(testutil::readFile(options.outDir + "/" + name));
      if (first.empty()) first = bytes;
      for (size_t i = 0; i < names.size(); ++i) EXPECT_TRUE(bytes[i] == first[i]) << names[i];
    }
  }
  EXPECT_FALSE(first[4].empty());  // theme groups
}

// Peak resident memory of wordlode-build reading `lines` copies of `line` through a pipe; with
// the environment variable `env` ("NAME=value") given, of wordlode-build-hooked with it added
// (the commit tests' program, whose hooks it sets).
long peakKilobytesOfBuild(const std::vector<std::string>& args, const std::string& line,
                          size_t lines, int& status, const std::string& env = "") {
  const char* program = env.empty() ? WORDLODE_BUILD_PATH : WORDLODE_BUILD_HOOKED_PATH;
  std::vector<char*> argv{const_cast<char*>(program)};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  if (!env.empty()) envp.push_back(const_cast<char*>(env.c_str()));
  envp.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
    close(fds[1]);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    alarm(120);
    execve(program, argv.data(), envp.data());
    _exit(127);
  }
  close(fds[0]);
  signal(SIGPIPE, SIG_IGN);
  std::string block;
  while (lines > 0 && block.size() < (1u << 20)) block += line;
  const size_t perBlock = lines > 0 ? block.size() / line.size() : 1;
  for (size_t sent = 0; sent < lines; sent += perBlock) {
    const size_t n = std::min(perBlock, lines - sent) * line.size();
    size_t done = 0;
    while (done < n) {
      const ssize_t w = write(fds[1], block.data() + done, n - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += static_cast<size_t>(w);
    }
    if (done < n) break;
  }
  close(fds[1]);
  int wstatus = 0;
  struct rusage usage;
  while (wait4(pid, &wstatus, 0, &usage) < 0 && errno == EINTR) {
  }
  status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -WTERMSIG(wstatus);
  return usage.ru_maxrss;
}

TEST(BuildMemory, EndlessIdenticalLinesKeepTheirMemory) {
  if (testutil::kSanitizedMemory) GTEST_SKIP() << "peak memory is the sanitizer's here";
  testutil::TempDir tmp;
  int status = -1;
  // Four million uses: over 300 MB if each use were kept, as the records they fold into are not.
  const long kilobytes = peakKilobytesOfBuild({"-q", "--threads", "4", "-o", tmp.file("db"), "-"},
                                              "CAT\tPet\tNYT\t2021\n", 4000000, status);
  EXPECT_EQ(status, 0);
  EXPECT_LT(kilobytes, 128 * 1024);
  const auto rows = buildtest::recordRows(tmp.file("db"));
  EXPECT_EQ(rows, (Names{"CAT|Pet|NYT|32767|0|2021|0"}));
}

// A build of many distinct records under a small budget stays within it: beyond the memory of
// the program itself (its peak building one line), at most 4 MiB over. Two million records of
// 50,000 entries and 150,001 clue texts: 32 MB of records, 16 MB of answer items and 32 MB of
// tallies, which the build once held whole (156 MB at this budget).
TEST(BuildMemory, ManyRecordsAreBuiltWithinASmallBudget) {
  if (testutil::kSanitizedMemory) GTEST_SKIP() << "a sanitizer's memory is not the build's";
  testutil::TempDir tmp;
  std::string uses;
  for (int i = 0; i < 2000000; ++i) {
    const int clue = i % 150001;
    uses += "W" + std::to_string(i % 50000) + "X\tClue " + std::to_string(clue) + " of " +
            std::to_string(clue % 7) + "\tNYT\t" + std::to_string(1950 + i % 70) + "\n";
  }
  testutil::writeFile(tmp.file("uses.tsv"), uses);
  std::string().swap(uses);
  testutil::writeFile(tmp.file("one.tsv"), "CAT\tPet\tNYT\t2021\n");
  const auto build = [&](const std::string& input, const std::string& db,
                         const std::vector<std::string>& memory) {
    std::vector<std::string> args{"-q", "--threads", "2", "-o", tmp.file(db), tmp.file(input)};
    args.insert(args.begin(), memory.begin(), memory.end());
    int status = -1;
    const long kilobytes = peakKilobytesOfBuild(args, "", 0, status);
    EXPECT_EQ(status, 0) << db;
    return kilobytes;
  };
  const long program = build("one.tsv", "one", {"--memory", "64M"});
  const long small = build("uses.tsv", "small", {"--memory", "64M"});
  EXPECT_LE(small, program + (64 + 4) * 1024) << "the program alone: " << program << " KB";
  // The same bytes as a build with memory to spare.
  build("uses.tsv", "ample", {});
  for (const char* name : {"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(testutil::readFile(tmp.file("small/") + name) ==
                testutil::readFile(tmp.file("ample/") + name));
  }
  EXPECT_GT(testutil::readFile(tmp.file("small/cluedata")).size(), 32000000u);  // the records
}

TEST(BuildMemory, LargePuzzleFilesAreReadOneAtATimeWithinTheBudget) {
  if (testutil::kSanitizedMemory) GTEST_SKIP() << "a sanitizer's memory is not the build's";
  testutil::TempDir tmp;
  const std::string dir = tmp.file("puzzles");
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  // Files of 61 clues of 150 KB: 9.7 MB each, taking about 12 MB to read and giving 61 uses.
  long fileKilobytes = 0;
  for (unsigned i = 0; i < 8; ++i) {
    const std::string text = puzzletest::ipuzText(puzzletest::largePuzzle(15, 150000, i + 1));
    fileKilobytes = std::max(fileKilobytes, static_cast<long>(text.size() / 1024));
    testutil::writeFile(dir + "/" + std::to_string(i) + ".ipuz", text);
  }
  int status = -1;
  const long one =
      peakKilobytesOfBuild({"-q", "--threads", "1", "-o", tmp.file("one"), dir}, "", 0, status);
  ASSERT_EQ(status, 0);
  // A quarter of the budget for the files being read, 32 MiB: less than one file's share (four
  // times its size), so each is read alone, while eight threads would read all eight at once.
  const long eight = peakKilobytesOfBuild(
      {"-q", "--threads", "8", "--memory", "128M", "-o", tmp.file("eight"), dir}, "", 0, status);
  ASSERT_EQ(status, 0);
  EXPECT_LE(eight, one + 2 * fileKilobytes) << "one thread: " << one << " KB";
  EXPECT_EQ(buildtest::recordRows(tmp.file("eight")), buildtest::recordRows(tmp.file("one")));
}

TEST(BuildMemory, ScratchFilesOfAKilledBuildAreRemovedByTheNext) {
  testutil::TempDir tmp;
  // Distinct records beyond what the smallest budget holds on one thread: some are written out.
  std::string lines;
  for (int i = 0; i < 600000; ++i) {
    lines += "W" + std::to_string(i) + "\tClue " + std::to_string(i % 1000) + "\tNYT\t2020\n";
  }
  testutil::writeFile(tmp.file("uses.tsv"), lines);
  const std::vector<std::string> args{"-q", "--memory", "16M",          "--threads",
                                      "1",  "-o",       tmp.file("db"), tmp.file("uses.tsv")};
  int status = 0;
  peakKilobytesOfBuild(args, "", 0, status, "WORDLODE_BUILD_KILL_AT=scratch");
  ASSERT_EQ(status, -SIGKILL);
  const Names left = buildtest::listDir(tmp.file("db"));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].rfind(".wordlode-build.tmp-", 0), 0u);
  EXPECT_EQ(buildtest::listDir(tmp.file("db/" + left[0])), Names{"scratch-0"});
  peakKilobytesOfBuild(args, "", 0, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(buildtest::listDir(tmp.file("db")),
            (Names{"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs"}));
}

// A small tmpfs mounted for the test's lifetime (mounting needs root: the test skips without).
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& dir) : dir_(dir) {
    mkdir(dir.c_str(), 0755);
    mounted_ = mount("tmpfs", dir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(dir_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

 private:
  std::string dir_;
  bool mounted_ = false;
};

TEST(BuildMemory, RecordsWrittenOutToAFullDiskFailCleanly) {
  testutil::TempDir tmp;
  SmallDisk disk(tmp.file("disk"));
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const std::string db = tmp.file("disk/db");
  testutil::writeFile(tmp.file("old.tsv"), "lion\tBig cat\tNYT\t2021-03-01\n");
  auto r = buildtest::runCommand({"-q", "-o", db, tmp.file("old.tsv")});
  ASSERT_EQ(r.status, 0) << r.err;
  const Names names{"cluedata", "clueoffsets", "clueptrs", "keyindex", "longs"};
  std::vector<std::string> before;
  for (const auto& name : names) before.push_back(testutil::readFile(db + "/" + name));

  // About 200,000 distinct records: several MB of them written out, more than the disk holds.
  std::string uses;
  for (int i = 0; i < 200000; ++i) {
    uses += "W" + std::to_string(i % 40000) + "X\tClue " + std::to_string(i) + "\tNYT\t2020\n";
  }
  testutil::writeFile(tmp.file("new.tsv"), uses);
  BuildOptions options;
  options.outDir = db;
  options.inputs = {tmp.file("new.tsv")};
  options.quiet = true;
  options.threads = 2;
  options.memory = 1;
  options.minRunBytes = 65536;
  std::ostringstream out, err;
  EXPECT_EQ(runBuild(options, out, err), 1);
  EXPECT_NE(err.str().find("No space left on device"), std::string::npos) << err.str();
  // The records written out are what filled the disk, in the build's staging directory.
  EXPECT_NE(err.str().find("/.wordlode-build.tmp-"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("/scratch-"), std::string::npos) << err.str();
  EXPECT_EQ(buildtest::listDir(db), names);
  for (size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(testutil::readFile(db + "/" + names[i]), before[i]) << names[i];
  }
}

}  // namespace
