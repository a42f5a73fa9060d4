// The settings file with any content: the loaded record must be the defaults overlaid with the
// bytes present behind a length of 168, saving it must give back exactly those bytes, and a
// listing over a small database must cope with whatever values the file held.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "listing/text_sinks.h"
#include "search/search.h"
#include "settings/settings_file.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// The file's own bytes of a record: the file is little-endian, like the hosts this runs on.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the image check assumes little-endian");

Session& fixture() {
  static Session* session = [] {
    auto* s = new Session;
    const EncodedDatabase files = fuzzing::sampleDatabase();
    auto index = memorySource(files.clueptrs);
    s->db.load(*index, memorySource(files.cluedata), fuzzing::sampleThemeGroups());
    s->saveEnabled = false;
    return s;
  }();
  return *session;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzing::scratchFile("wordlode2.ini");
  static const std::string savedPath = fuzzing::scratchFile("saved.ini");
  fuzzing::writeWhole(path, std::string_view(reinterpret_cast<const char*>(data), size));

  UserSettings settings;
  for (auto& f : settings.publisherSelected) f = false;
  int64_t notice = 0;
  loadSettings(settings, notice, path);

  unsigned char expected[kSettingsRecordSize];
  const UserSettings defaults = defaultSettings();
  std::memcpy(expected, &defaults, sizeof expected);
  int32_t length = 0;
  if (size >= 12) std::memcpy(&length, data + 8, 4);
  if (length == static_cast<int32_t>(kSettingsRecordSize)) {
    std::memcpy(expected, data + 12, std::min(size - 12, kSettingsRecordSize));
  }
  check(std::memcmp(expected, &settings, sizeof expected) == 0);
  int64_t expectedNotice = 0;
  std::memcpy(&expectedNotice, data, std::min<size_t>(size, 8));
  check(notice == expectedNotice);

  check(saveSettings(settings, notice, savedPath));
  const std::string saved = fuzzing::readWhole(savedPath);
  check(saved.size() == kSettingsFileSize);
  check(std::memcmp(saved.data(), &notice, 8) == 0);
  check(std::memcmp(saved.data() + 8, "\xa8\0\0\0", 4) == 0);
  check(std::memcmp(saved.data() + 12, &settings, kSettingsRecordSize) == 0);

  Session& session = fixture();
  session.settings = settings;
  RecordingSink sink;
  session.sink = &sink;
  static const char* const kQueries[] = {"*", "AR*", "LION*: -pride", "*:e&-?"};
  for (const char* q : kQueries) {
    sink.clear();
    runQuery(session, q);
  }
  session.sink = nullptr;
  return 0;
}
