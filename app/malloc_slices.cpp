#include "app/malloc_slices.h"

#include <unistd.h>

#include <cstdlib>

#ifdef WORDLODE_HAVE_GTK
#include <glib.h>
#endif

void restartWithMallocSlices(char** argv) {
#ifdef WORDLODE_HAVE_GTK
  if (std::getenv("G_SLICE") != nullptr) return;
  if (glib_check_version(2, 76, 0) == nullptr) return;
  if (setenv("G_SLICE", "always-malloc", 1) != 0) return;
  execv("/proc/self/exe", argv);
  // No new start: go on with GLib's own allocator.
  unsetenv("G_SLICE");
#else
  (void)argv;
#endif
}
