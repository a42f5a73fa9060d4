// Work split over threads, for the walks over the whole entry list (start-up, searches without
// a literal prefix). The threads are started once and kept for the whole run, so only the first
// split pays for starting them; the caller's thread always works too.
#pragma once

#include <functional>

// The most parts runInParallel runs at once: the hardware threads, at least 1, at most 8.
unsigned parallelParts();

// Starts the threads in the background, so that their start overlaps with other work.
void prepareParallel();

// Runs task(0) to task(parts - 1), on the kept threads and the caller's, and returns when all
// have finished. Parts run at the same time only as far as threads are free: a task must not
// wait for another part. Calls from several threads at once take turns.
void runInParallel(unsigned parts, const std::function<void(unsigned)>& task);
