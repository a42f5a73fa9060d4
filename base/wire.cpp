#include "base/wire.h"

#include <algorithm>

namespace wire {

void putLe32(std::string& out, uint32_t v) {
  const char bytes[4] = {static_cast<char>(v), static_cast<char>(v >> 8),
                         static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  out.append(bytes, 4);
}

void putShortString(std::string& out, const std::string& text) {
  const size_t n = std::min<size_t>(text.size(), 255);  // what a length byte can count
  out.push_back(static_cast<char>(n));
  out.append(text, 0, n);
}

}  // namespace wire
