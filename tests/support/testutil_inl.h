#pragma once

#include <unistd.h>

#include <climits>
#include <stdexcept>

namespace testutil {

template <typename Fn>
void inDirectory(const std::string& dir, Fn fn) {
  char old[PATH_MAX];
  if (!getcwd(old, sizeof old)) throw std::runtime_error("getcwd failed");
  if (chdir(dir.c_str()) != 0) throw std::runtime_error("chdir failed: " + dir);
  try {
    fn();
  } catch (...) {
    if (chdir(old) != 0) {
    }
    throw;
  }
  if (chdir(old) != 0) throw std::runtime_error("chdir back failed");
}

}  // namespace testutil
