// The temporary files a save leaves when its process is killed before the rename.
#pragma once

#include <string>

// Removes "<path>.tmp-PID" beside `path` for every PID that names no running process: what
// saves of processes killed in the middle left. A temporary of a live process (a save under
// way) stays, and so does anything else.
void removeDeadTemporaries(const std::string& path);
