// Reading and writing the settings file: 8 bytes `lastUpdateNotice`, the record length 168 and
// the 168-byte record image, little-endian.
#pragma once

#include <cstdint>
#include <string>

#include "settings/user_settings.h"

// Marks every publisher selected, then reads `path` over `settings` and `lastUpdateNotice`:
// a missing file keeps both; the record is read only behind a complete length of 168, and a
// file that ends inside the record replaces only the bytes present.
void loadSettings(UserSettings& settings, int64_t& lastUpdateNotice,
                  const std::string& path = kSettingsFileName);

// Writes the 180-byte file through a temporary file in the same directory renamed over `path`,
// so an interrupted save keeps the previous file whole. Returns false when nothing was saved;
// errno then says why.
bool saveSettings(const UserSettings& settings, int64_t lastUpdateNotice,
                  const std::string& path = kSettingsFileName);
