#include "tools/builder/commit/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

std::string systemReason() {
  return std::strerror(errno);
}

std::string parentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool makeDirectories(const std::string& path, std::string& error) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    error = "cannot create " + path + ": not a directory";
    return false;
  }
  const std::string parent = parentOf(path);
  if (parent != path && !makeDirectories(parent, error)) return false;
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) {
    error = "cannot create " + path + ": " + systemReason();
    return false;
  }
  return true;
}

bool syncDirectory(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

bool pathExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool isSameDirectory(int fd, const std::string& path) {
  struct stat locked, named;
  return fstat(fd, &locked) == 0 && stat(path.c_str(), &named) == 0 && S_ISDIR(named.st_mode) &&
         locked.st_dev == named.st_dev && locked.st_ino == named.st_ino;
}

void removeFlatDirectory(const std::string& dir) {
  if (DIR* d = opendir(dir.c_str())) {
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    for (const auto& name : names) unlink((dir + "/" + name).c_str());
  }
  rmdir(dir.c_str());
}
