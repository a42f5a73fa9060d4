#include "tools/builder/commit/commit_hooks.h"

CommitHooks& noCommitHooks() {
  static CommitHooks none;
  return none;
}
