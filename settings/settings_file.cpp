#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "settings/stale_temporaries.h"

namespace {

using Image = std::array<uint8_t, kSettingsRecordSize>;
constexpr int32_t kRecordLength = static_cast<int32_t>(kSettingsRecordSize);

// The image is encoded field by field, so the file is little-endian on any host.
class ImageWriter {
 public:
  explicit ImageWriter(Image& image) : image_(image) {}
  void i32(const int32_t& v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) image_[pos_++] = static_cast<uint8_t>(u >> (8 * i));
  }
  void byte(const uint8_t& v) { image_[pos_++] = v; }
  size_t pos() const { return pos_; }

 private:
  Image& image_;
  size_t pos_ = 0;
};

class ImageReader {
 public:
  explicit ImageReader(const Image& image) : image_(image) {}
  void i32(int32_t& v) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(image_[pos_++]) << (8 * i);
    v = static_cast<int32_t>(u);
  }
  void byte(uint8_t& v) { v = image_[pos_++]; }
  size_t pos() const { return pos_; }

 private:
  const Image& image_;
  size_t pos_ = 0;
};

// One walk over the fields in file order serves both directions.
template <typename Io, typename Settings>
void walkFields(Io& io, Settings& s) {
  // The reader takes each field by reference and the writer by const reference, so one call
  // shape serves both.
  auto i32 = [&io](auto& field) { io.i32(field); };
  auto flag = [&io](auto& field) { io.byte(field.value); };
  auto raw = [&io](auto& field) { io.byte(field); };
  for (auto& v : s.sortOrder) i32(v);
  i32(s.maxCluesPerWord);
  flag(s.rareFirst);
  flag(s.recentFirst);
  flag(s.hideThemeEntries);
  flag(s.showThemeConflicts);
  flag(s.punsOnly);
  flag(s.trickyFirst);
  for (auto& b : s.reserved) raw(b);
  i32(s.targetDay);
  for (auto& f : s.publisherSelected) flag(f);
  for (auto& f : s.favoritePublishers) flag(f);
  flag(s.showDifficulty);
  flag(s.showUsage);
  flag(s.showClue);
  flag(s.showYear);
  flag(s.showPublisher);
  flag(s.showTrickiness);
  flag(s.showTotalUsage);
  flag(s.singlePublisher);
  i32(s.currentPublisher);
  i32(s.minYear);
  i32(s.fontSize);
  for (auto& v : s.publisherColor) i32(v);
}

Image encode(const UserSettings& settings) {
  Image image{};
  ImageWriter writer(image);
  walkFields(writer, settings);
  assert(writer.pos() == image.size());
  return image;
}

UserSettings decode(const Image& image) {
  UserSettings settings;
  ImageReader reader(image);
  walkFields(reader, settings);
  assert(reader.pos() == image.size());
  return settings;
}

// Writes all of `data`, retrying short writes; false on any error.
bool writeAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Creates the temporary file next to `path`; -1 when it cannot be made.
int createTemporary(const std::string& name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    // A leftover of an earlier run killed mid-save with the same process id.
    if (errno != EEXIST || ::unlink(name.c_str()) != 0) return -1;
  }
  return -1;
}

}  // namespace

void loadSettings(UserSettings& settings, int64_t& lastUpdateNotice, const std::string& path) {
  for (auto& selected : settings.publisherSelected) selected = true;

  // Only a regular file counts; opening a FIFO would wait for a writer, and a device could
  // block a read. Either counts as missing.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  struct stat st;
  std::FILE* file = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::fdopen(fd, "rb") : nullptr;
  if (!file) {
    ::close(fd);
    return;
  }

  uint8_t header[12];
  size_t got = std::fread(header, 1, sizeof header, file);

  // Bytes of the notice that are present replace the low-order bytes, as a raw read would.
  uint64_t notice = static_cast<uint64_t>(lastUpdateNotice);
  for (size_t i = 0; i < 8 && i < got; ++i) {
    notice &= ~(uint64_t{0xff} << (8 * i));
    notice |= static_cast<uint64_t>(header[i]) << (8 * i);
  }
  lastUpdateNotice = static_cast<int64_t>(notice);

  if (got == sizeof header) {
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<uint32_t>(header[8 + i]) << (8 * i);
    if (static_cast<int32_t>(length) == kRecordLength) {
      Image image = encode(settings);
      size_t present = std::fread(image.data(), 1, image.size(), file);
      if (present > 0) settings = decode(image);
    }
  }
  std::fclose(file);
}

bool saveSettings(const UserSettings& settings, int64_t lastUpdateNotice, const std::string& path) {
  std::array<uint8_t, kSettingsFileSize> bytes{};
  uint64_t notice = static_cast<uint64_t>(lastUpdateNotice);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(notice >> (8 * i));
  for (int i = 0; i < 4; ++i)
    bytes[8 + i] = static_cast<uint8_t>(static_cast<uint32_t>(kRecordLength) >> (8 * i));
  Image image = encode(settings);
  std::memcpy(bytes.data() + 12, image.data(), image.size());

  // The new content goes to a temporary file first and is renamed over the old one only when
  // complete, so a failed or interrupted save leaves the previous file as it was.
  const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
  int fd = createTemporary(temporary);
  if (fd < 0) return false;

  // Keep the permissions of a regular file being replaced; a link or a device in its place
  // (say /dev/full, mode 0666) lends its mode to nothing.
  struct stat old;
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
    (void)::fchmod(fd, old.st_mode & 07777);

  bool ok = writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) ::unlink(temporary.c_str());
  removeDeadTemporaries(path);
  // The clean-up must not hide why the save failed.
  if (!ok) errno = error;
  return ok;
}
