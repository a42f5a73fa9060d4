// The .jpz reader (XML, plain or zipped) over any bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/puzzle_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzzing::checkReader(readJpzFile, bytes);
  return 0;
}
