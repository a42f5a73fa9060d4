// Helpers shared by the fuzz targets and their seed generator: a scratch directory for inputs
// that must live in files, and a small fixed database to run listings over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/clue_database.h"
#include "db/database_writer.h"
#include "tests/support/database_layout.h"

namespace fuzzing {

// A directory private to this process, on a memory file system where there is one; created on
// first use and removed at normal exit.
const std::string& scratchDir();

// scratchDir() + "/" + name.
std::string scratchFile(const std::string& name);

// Writes `bytes` to `path` whole, replacing it; aborts when it cannot, since a fuzz run that
// silently tests nothing is worse than one that stops.
void writeWhole(const std::string& path, std::string_view bytes);

// The bytes of `path`, or "" when it cannot be read.
std::string readWhole(const std::string& path);

// A few dozen clue records over a dozen entries: several publishers, years, theme marks, punny
// clues and repeated clue texts, so that every listing step has something to do.
std::vector<DatabaseRecord> sampleRecords();

// Theme groups over some of the sample entries and one word that is no entry.
ThemeGroups sampleThemeGroups();

// The sample database, laid out with small entry blocks so that it has several of them.
EncodedDatabase sampleDatabase();

// A fuzz input for the loader target: the clueptrs length (2 bytes, little-endian, below
// 0x8000), clueptrs, then cluedata.
std::string loaderInput(const EncodedDatabase& files);
// The same with the clue offset index of `files`: the clueptrs length with bit 15 set, the
// clueoffsets length (2 bytes), clueptrs, clueoffsets, then cluedata.
std::string loaderInputWithClueOffsets(const EncodedDatabase& files);

// Splits a loader input, either form; a length past the end gives all the rest to that file.
// `clueoffsets` is empty for an input of the first form.
void splitLoaderInput(const uint8_t* data, size_t size, std::string& clueptrs,
                      std::string& cluedata, std::string& clueoffsets);

}  // namespace fuzzing
