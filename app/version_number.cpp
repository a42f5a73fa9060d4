/*
 * Reads release numbers from text, where parseVersion has readPart take one part after another
 * from a shared position, and compares or prints the resulting three parts.
 */
#include "app/version_number.h"

#include <tuple>

namespace {

bool isBlank(char c) {
  return c == '.' || c == ' ' || (c >= '\t' && c <= '\r');
}

// One part at `pos`, after any separators; false (and `pos` unchanged) when none reads.
bool readPart(std::string_view text, size_t& pos, uint32_t& value) {
  size_t p = pos;
  while (p < text.size() && isBlank(text[p])) ++p;
  uint64_t v = 0;
  size_t digits = 0;
  while (p < text.size() && text[p] >= '0' && text[p] <= '9') {
    v = v * 10 + static_cast<uint64_t>(text[p] - '0');
    // Tested after each digit, so v is at most UINT32_MAX before the next one and v * 10 + 9
    // cannot overflow 64 bits.
    if (v > UINT32_MAX) return false;
    ++p;
    ++digits;
  }
  if (digits == 0) return false;
  value = static_cast<uint32_t>(v);
  pos = p;
  return true;
}

}  // namespace

VersionNumber parseVersion(std::string_view text) {
  VersionNumber version;
  size_t pos = 0;
  uint32_t* parts[] = {&version.major, &version.minor, &version.patch};
  for (uint32_t* part : parts) {
    // The failed part and those after it keep their initial 0.
    if (!readPart(text, pos, *part)) break;
  }
  return version;
}

bool isNewer(const VersionNumber& remote, const VersionNumber& local) {
  return std::tie(remote.major, remote.minor, remote.patch) >
         std::tie(local.major, local.minor, local.patch);
}

std::string versionText(const VersionNumber& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.patch);
}
