#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "db/clue_database.h"
#include "db/mapped_source.h"

namespace {

void appendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string narrow(const std::wstring& text) {
  const size_t n = std::wcstombs(nullptr, text.c_str(), 0);
  if (n != static_cast<size_t>(-1)) {
    std::string out(n, '\0');
    std::wcstombs(out.data(), text.c_str(), n + 1);
    return out;
  }
  // The locale cannot represent the directory (typically the "C" locale with a non-ASCII name).
  // File names on this platform are UTF-8 in practice, so that is the best remaining guess.
  std::string out;
  for (wchar_t c : text) appendUtf8(out, static_cast<uint32_t>(c));
  return out;
}

}  // namespace

std::string dataFilePath(const std::wstring& dir, const std::string& name) {
  if (dir.empty()) return name;
  return narrow(dir) + "/" + name;
}

bool tryLoadDatabase(ClueDatabase& db, const std::wstring& dir, std::string* message,
                     EntryListMemory memory) {
  const std::string indexPath = dataFilePath(dir, "clueptrs");
  auto index = openFileSource(indexPath);
  if (!index) {
    if (message) {
      *message =
          "cannot find clueptrs from dir " + narrow(dir) + " and adjfile " + indexPath + "\n";
    }
    return false;
  }
  const std::string dataPath = dataFilePath(dir, "cluedata");
  db.load(
      *index,
      memory == EntryListMemory::Mapped ? openMappedFileSource(dataPath) : openFileSource(dataPath),
      readThemeGroups("longs"));
  return true;
}

void loadDatabase(ClueDatabase& db, const std::wstring& dir, EntryListMemory memory) {
  std::string message;
  if (!tryLoadDatabase(db, dir, &message, memory)) {
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    // Ends at once: nothing is half done that exit handlers could finish, and worker threads
    // may still be running.
    std::_Exit(EXIT_FAILURE);
  }
}
