// wordlode-build-hooked: wordlode-build for the commit tests, with hooks they set through the
// environment. WORDLODE_BUILD_KILL_AT names a step of the commit (CommitHooks::reached) after
// which the process kills itself (SIGKILL, which nothing can clean up after),
// WORDLODE_BUILD_INTERRUPT_AT one after which it raises SIGINT, WORDLODE_BUILD_STOP_AT one after
// which it stops (SIGSTOP) until it is continued, and WORDLODE_BUILD_FAIL_AT a move that fails
// as if the file system refused it. Without them it is the program itself.
#include <signal.h>

#include <cstdlib>
#include <string>

#include "tools/builder/builder.h"

namespace {

class EnvironmentHooks : public CommitHooks {
 public:
  void reached(const std::string& step) override {
    if (is(killAt_, step)) raise(SIGKILL);
    if (is(interruptAt_, step)) raise(SIGINT);
    if (is(stopAt_, step)) raise(SIGSTOP);
  }
  bool failsAt(const std::string& step) override { return is(failAt_, step); }

 private:
  static bool is(const char* named, const std::string& step) { return named && step == named; }

  const char* killAt_ = std::getenv("WORDLODE_BUILD_KILL_AT");
  const char* interruptAt_ = std::getenv("WORDLODE_BUILD_INTERRUPT_AT");
  const char* stopAt_ = std::getenv("WORDLODE_BUILD_STOP_AT");
  const char* failAt_ = std::getenv("WORDLODE_BUILD_FAIL_AT");
};

}  // namespace

int main(int argc, char** argv) {
  EnvironmentHooks hooks;
  return runBuilderProgram(argc, argv, hooks);
}
