#include "tests/support/testutil.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testutil {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "wordlode-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::file(const std::string& name) const {
  return path_ + "/" + name;
}

void loadFromMemory(ClueDatabase& db, const EncodedDatabase& files, ThemeGroupIndex groups) {
  auto index = memorySource(files.clueptrs);
  db.load(*index, memorySource(files.cluedata), std::move(groups));
}

void loadRecords(ClueDatabase& db, const std::vector<DatabaseRecord>& records,
                 ThemeGroupIndex groups, const LayoutOptions& options) {
  loadFromMemory(db, encodeDatabase(layoutDatabase(records, options)), std::move(groups));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace testutil
