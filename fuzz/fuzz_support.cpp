#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fuzzing {

namespace {

std::string makeScratchDir() {
  std::error_code ec;
  std::string base = "/dev/shm";
  // fsync and many small files per execution cost far less on a memory file system.
  if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
  std::string pattern = base + "/wordlode-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

void removeScratchDir() {
  std::error_code ec;
  std::filesystem::remove_all(scratchDir(), ec);
}

}  // namespace

const std::string& scratchDir() {
  // Never destroyed: the exit handler that removes the directory still needs its name.
  static const std::string* dir = [] {
    auto* made = new std::string(makeScratchDir());
    std::atexit(removeScratchDir);
    return made;
  }();
  return *dir;
}

std::string scratchFile(const std::string& name) {
  return scratchDir() + "/" + name;
}

void writeWhole(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::abort();
  }
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<DatabaseRecord> sampleRecords() {
  struct Row {
    const char* entry;
    const char* clue;
    uint16_t uses;
    uint16_t difficulty;
    int16_t year;
    bool theme;
    int8_t publisher;
  };
  static const Row rows[] = {
      {"ALOE", "Soothing plant", 12, 30, 2019, false, 0},
      {"ALOE", "Soothing plant", 3, 9, 2004, false, 4},
      {"ALOE", "Burn balm source", 2, 10, 2016, false, 1},
      {"ALOE", "Vera's partner?", 1, 6, 0, false, 16},
      {"ALOE", "Succulent", 1, 0, 1999, false, 17},
      {"AREA", "Region", 20, 40, 2020, false, 0},
      {"AREA", "Zone", 7, 21, 2011, false, 2},
      {"AREA", "Length times width", 2, 4, 2001, true, 3},
      {"ARIA", "Opera solo", 15, 45, 2018, false, 0},
      {"ARIA", "Diva's big moment?", 4, 24, 2012, false, 5},
      {"ERA", "Age", 30, 60, 2021, false, 0},
      {"ERA", "Period", 9, 27, 2009, false, 7},
      {"ERA", "Pitcher's stat", 5, 25, 2015, false, 8},
      {"LION", "Maned cat", 6, 18, 2017, false, 0},
      {"LION", "Pride member", 3, 15, 2013, true, 9},
      {"LION", "Big cat with a mane?", 1, 5, 2006, false, 10},
      {"LIONS", "Pride members", 2, 8, 2010, false, 11},
      {"MANED", "Like a lion or a horse", 1, 6, 2014, false, 12},
      {"MANED", "Hairy-necked", 1, 4, 0, false, 16},
      {"OAT", "Grain", 8, 16, 2003, false, 13},
      {"OAT", "Horse feed", 2, 6, 2019, false, 14},
      {"OFT", "Frequently, poetically", 5, 20, 2008, false, 15},
      {"ORDERINTHECOURT", "Judge's demand", 1, 6, 2020, true, 0},
      {"SEALION", "Flippered barker", 2, 10, 2016, false, 1},
      {"SEALION", "Zoo performer", 1, 3, 1998, false, 17},
      {"ZEBRA", "Striped horse", 4, 8, 2002, false, 2},
      {"ZEBRA", "Crossing type", 1, 5, 2022, true, 6},
  };
  std::vector<DatabaseRecord> records;
  for (const Row& r : rows) {
    DatabaseRecord d;
    d.entry = r.entry;
    d.clue = r.clue;
    d.useCount = r.uses;
    d.difficultySum = r.difficulty;
    d.year = r.year;
    d.themeEntry = r.theme;
    d.publisherIndex = r.publisher;
    records.push_back(std::move(d));
  }
  return records;
}

ThemeGroups sampleThemeGroups() {
  ThemeGroups groups;
  const std::vector<std::pair<uint32_t, std::string>> pairs = {
      {1, "AREA"}, {1, "ORDERINTHECOURT"}, {1, "ZEBRA"},
      {3, "LION"}, {3, "NOTANENTRY"},      {3, "AREA"},
      {1, "AREA"}};
  for (const auto& [group, word] : pairs) {
    groups.groupsOfWord[word].push_back(group);
    if (group >= groups.wordsOfGroup.size()) groups.wordsOfGroup.resize(group + 1);
    groups.wordsOfGroup[group].push_back(word);
  }
  return groups;
}

EncodedDatabase sampleDatabase() {
  LayoutOptions options;
  options.recordsPerBlock = 4;
  return encodeDatabase(layoutDatabase(sampleRecords(), options));
}

std::string loaderInput(const EncodedDatabase& files) {
  const size_t n = files.clueptrs.size();
  if (n >= 0x8000) std::abort();
  std::string input;
  input += static_cast<char>(n & 0xFF);
  input += static_cast<char>(n >> 8);
  return input + files.clueptrs + files.cluedata;
}

std::string loaderInputWithClueOffsets(const EncodedDatabase& files) {
  const size_t n = files.clueptrs.size(), m = files.clueoffsets.size();
  if (n >= 0x8000 || m > 0xFFFF) std::abort();
  std::string input;
  input += static_cast<char>(n & 0xFF);
  input += static_cast<char>((n >> 8) | 0x80);
  input += static_cast<char>(m & 0xFF);
  input += static_cast<char>(m >> 8);
  return input + files.clueptrs + files.clueoffsets + files.cluedata;
}

void splitLoaderInput(const uint8_t* data, size_t size, std::string& clueptrs,
                      std::string& cluedata, std::string& clueoffsets) {
  clueptrs.clear();
  cluedata.clear();
  clueoffsets.clear();
  const auto length = [&]() -> size_t {
    if (size < 2) return 0;
    const size_t v = static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8);
    data += 2;
    size -= 2;
    return v;
  };
  const auto take = [&](std::string& out, size_t n) {
    n = std::min(n, size);
    out.assign(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
  };
  if (size < 2) return;
  size_t n = length();
  const bool withOffsets = (n & 0x8000) != 0;
  n &= 0x7FFF;
  const size_t m = withOffsets ? length() : 0;
  take(clueptrs, n);
  take(clueoffsets, m);
  take(cluedata, size);
}

}  // namespace fuzzing
