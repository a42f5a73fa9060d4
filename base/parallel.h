// Work split over threads, for the walks over the whole entry list (start-up, searches without
// a literal prefix). The threads are started once and kept for the whole run, so only the first
// split pays for starting them; the caller's thread always works too.
#pragma once

#include <functional>

// The processors this process may run on (its affinity mask, else the machine's), at least 1.
unsigned usableCores();

// The most parts runInParallel runs at once: the usable cores, at most 8.
unsigned parallelParts();

// Starts the threads in the background, so that their start overlaps with other work.
void prepareParallel();

// Runs task(0) to task(parts - 1), on the kept threads and the caller's, and returns when all
// have finished. Parts run at the same time only as far as threads are free: a task must not
// wait for another part, except for one of a lower number (parts are claimed in order, so that
// one is already running or done). Each thread claims the next part as soon as it is free, so
// splitting work into many more parts than threads lets the threads that run take over from one
// that is slow to wake or held up. Calls from several threads at once take turns.
void runInParallel(unsigned parts, const std::function<void(unsigned)>& task);

// How many parts to split work into when it could fill `pieces` pieces of a worthwhile size:
// that many, at most kMostPieces, and 1 where there is only one thread.
constexpr unsigned kMostPieces = 64;
unsigned piecesFor(size_t pieces);
