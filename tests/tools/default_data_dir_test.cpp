#include "db/default_data_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DataDirectoryForExecutable, ShareBesideTheBinDirectoryElseTheInstalledOne) {
  const std::string installed = "/configured/share/wordlode";
  const struct {
    std::string exe, expected;
  } cases[] = {
      {"/usr/bin/wordlode-query", "/usr/share/wordlode"},
      {"/opt/wl 1/bin/wordlode", "/opt/wl 1/share/wordlode"},
      {"/home/u/stage/bin/wordlode-query", "/home/u/stage/share/wordlode"},
      {"/bin/wordlode", "/share/wordlode"},
      {"/usr/bin/tools/wordlode", "/usr/share/wordlode"},  // the last "/bin/" anywhere
      {"/a/bin/b/bin/c/wordlode", "/a/bin/b/share/wordlode"},
      {"/usr/sbin/wordlode", installed},
      {"/usr/binary/wordlode", installed},
      {"/work/build/tools/query/wordlode-query", installed},
      {"/wordlode", installed},
      {"wordlode", installed},
      {"", installed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("executable \"" + c.exe + "\"");
    EXPECT_EQ(dataDirectoryForExecutable(c.exe, installed), c.expected);
  }
}

}  // namespace
