// Release numbers "major.minor.patch" as the update server sends them, compared part by part as
// unsigned numbers (so 3.1.10 is newer than 3.1.9).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "wordlode_version.h"

// The program's own release.
constexpr const char* kProgramVersion = WORDLODE_VERSION;

struct VersionNumber {
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t patch = 0;
};

// Reads up to three unsigned numbers separated by "." or white space, leading white space
// skipped. The first part that does not read (no digit, a sign, or more than 32 bits) and every
// part after it count as 0: "4" reads as 4.0.0, "3.x.7" as 3.0.0, an error page as 0.0.0.
VersionNumber parseVersion(std::string_view text);

// True when `remote` is greater than `local` (major first, then minor, then patch).
bool isNewer(const VersionNumber& remote, const VersionNumber& local);

// "major.minor.patch" in decimal.
std::string versionText(const VersionNumber& version);
