// A file source that lends its bytes in place, from a read-only mapping of the whole file, for
// a reader that runs for moments only (one query on the command line): the entry words it walks
// are the pages the system already caches, with no copy and no fresh memory to fault in.
//
// The price of a mapping: a file cut short in place while it is mapped makes touching the lost
// part a fault (SIGBUS), and a file rewritten in place changes what the views show. The mapping
// is followed by a reserved, inaccessible span, so that reading a little past the end of the
// file's bytes faults as well. guardMappedViews turns such faults into a message and a failure
// status.
#pragma once

#include <memory>
#include <string>

#include "db/byte_source.h"

// How far past the end of a view readers of short strings may reach: the reserved span after
// the mapping is at least this long.
constexpr size_t kMappedOverrun = size_t{64} << 10;

// Opens the regular file `path` as openFileSource does (null when it cannot be opened, with the
// reason in `problem` when given; readAt copies with positioned reads) and maps it; `view`
// lends any part of the mapping, and `prefetch` brings its pages in at once. Views stay valid
// for the life of the source. Where the file cannot be mapped, views lend nothing and only
// readAt works.
std::unique_ptr<ByteSource> openMappedFileSource(const std::string& path,
                                                 OpenProblem* problem = nullptr);

// The same over `fd`, a file already open as `path` (the name its messages give), which the
// source takes over.
std::unique_ptr<ByteSource> mappedFileSourceOf(int fd, const std::string& path,
                                               OpenProblem* problem = nullptr);

// From now on, a fault on a mapping of a mapped source or the span reserved after it writes
// "<program>: <path> changed while it was read" to standard error and ends the process with
// status 1. Any other fault keeps its default action.
void guardMappedViews(const char* program);
