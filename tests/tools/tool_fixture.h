// Running the built wordlode-query as a child process, and a fixture with a database directory
// and a separate working directory for the settings file and `longs`.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/database_writer.h"
#include "settings/user_settings.h"
#include "tests/support/database_layout.h"
#include "tests/support/testutil.h"

namespace tooltest {

struct Outcome {
  int status = -1;  // exit status; -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// The child's NO_COLOR: unset (nullopt) or set to the value.
using NoColour = std::optional<std::string>;

// Runs `program` with `args` in `cwd`, feeding `input` on standard input.
Outcome runProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& cwd, const std::string& input = "",
                   const NoColour& noColour = std::nullopt);

// Runs `program` with its standard output on a pseudo-terminal and returns what it wrote
// there, with the terminal's CR LF line ends turned back into LF.
std::string runOnTerminal(const std::string& program, const std::vector<std::string>& args,
                          const std::string& cwd, const NoColour& noColour = std::nullopt);

// Settings that show each word's heading only.
UserSettings entriesOnly();

class ToolTest : public ::testing::Test {
 protected:
  explicit ToolTest(const std::vector<DatabaseRecord>& records);

  // The tool on the fixture's database, in the working directory.
  Outcome tool(std::vector<std::string> args, const std::string& input = "",
               const NoColour& noColour = std::nullopt);
  // The same on a terminal.
  std::string toolOnTerminal(std::vector<std::string> args,
                             const NoColour& noColour = std::nullopt);

  // What the result area holds after each query, rendered by the library's own sinks
  // ("text", "runs", "ansi", "records", "words" or "words by uses") from the settings and `longs` of the working directory; `end`
  // after every query.
  std::string inProcess(const std::string& format, const std::vector<std::string>& queries,
                        const std::string& end = "");

  // Writes `settings` as wordlode2.ini of the working directory, or into `path`.
  void writeSettings(const UserSettings& settings, const std::string& path = "");

  testutil::TempDir root;
  std::string data, work;
  EncodedDatabase encoded;
};

}  // namespace tooltest
