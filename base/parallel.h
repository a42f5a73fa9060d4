// Work split over threads: one pool for the whole program, for the walks over the whole entry
// list (start-up, searches without a literal prefix) and the builder's phases alike. Its
// threads are started with the first split that needs them and kept for the whole run, so only
// the first split pays for starting them; the caller's thread works too. The pool grows when a
// call asks for more threads than it has.
//
// A task may call the pool again: such a nested call runs its parts one after the other on the
// task's own thread (the pool's other threads may all be busy with the outer call's parts, so
// it could not count on them). A task must not wait for another thread that calls the pool.
// Tasks must not throw. Work that runs beside its caller for long has a thread of its own
// (see base/background_job.h) and does not take the pool's.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

// The processors this process may run on (its affinity mask, else the machine's), at least 1.
unsigned usableCores();

// The most parts runInParallel runs at once by default: the usable cores, at most 8.
unsigned parallelParts();

// Starts the threads in the background, so that their start overlaps with other work.
void prepareParallel();

// Runs task(0) to task(parts - 1), on the pool's threads and the caller's, at most
// parallelParts() of them at once, and returns when all have finished. Parts run at the same
// time only as far as threads are free: a task must not wait for another part, except for one
// of a lower number (parts are claimed in order, so that one is already running or done). Each
// thread claims the next part as soon as it is free, so splitting work into many more parts
// than threads lets the threads that run take over from one that is slow to wake or held up.
// Calls from several threads at once take turns.
void runInParallel(unsigned parts, const std::function<void(unsigned)>& task);

// The same on at most `threads` threads at once, the caller's among them (1: all on the
// caller); the pool grows to that many when it has fewer. With no more parts than `threads`,
// outside a task, every part has a thread of its own at once as far as threads can be started.
void runInParallel(unsigned parts, unsigned threads, const std::function<void(unsigned)>& task);

// The same on at most `threads` of the pool's threads, while the caller takes no part: it calls
// meanwhile() about every `every` until all parts have finished. A call to the pool from
// meanwhile() runs as one from a task.
void runInParallelWhile(unsigned parts, unsigned threads, const std::function<void(unsigned)>& task,
                        std::chrono::milliseconds every, const std::function<void()>& meanwhile);

// How many parts to split work into when it could fill `pieces` pieces of a worthwhile size:
// that many, at most kMostPieces, and 1 where there is only one thread.
constexpr unsigned kMostPieces = 64;
unsigned piecesFor(size_t pieces);
