// The file-system steps the commit is made of, each false when the system refuses it (errno
// then says why, as systemReason gives it).
#pragma once

#include <string>

// The system's text for errno.
std::string systemReason();

// "." for a name without a slash, "/" for one directly under the root, else all before the
// last slash.
std::string parentOf(const std::string& path);

// mkdir -p: creates `path` and its missing parents; false with `error` when one cannot be made
// or a name on the way is no directory.
bool makeDirectories(const std::string& path, std::string& error);

// Flushes the directory `path` to disk, so that the names created, renamed or removed in it
// last through a crash.
bool syncDirectory(const std::string& path);

// Whether anything (a dangling link too) has the name `path`.
bool pathExists(const std::string& path);

// Whether the open directory `fd` is the one `path` names now.
bool isSameDirectory(int fd, const std::string& path);

// Removes the files of the directory `dir` (which holds no directories) and then `dir`, as far
// as it can.
void removeFlatDirectory(const std::string& dir);
