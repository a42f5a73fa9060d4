// Why a file could not be opened for reading.
#pragma once

enum class OpenProblem {
  None,
  Missing,         // nothing by that name (or a path component is no directory)
  NotRegularFile,  // a directory, FIFO, device or socket
  Unreadable,      // any other failure to open, such as a lack of permission
};
