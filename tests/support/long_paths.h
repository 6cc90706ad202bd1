// Test helpers: a path of an exact length, of folders of at most 100 characters made in a given folder, and a file deeper than a path may name.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// `root` followed by folders of at most 100 characters ("fff...", made) and
// then `/name` (not made), `length` characters in all; empty when `root` and
// `name` leave no room for a folder.
inline std::string LongPath(const std::filesystem::path& root, size_t length, const std::string& name) {
  std::string folder = root.string();
  if (folder.size() + 1 + name.size() + 2 > length) return {};
  size_t left = length - folder.size() - 1 - name.size();  // for "/fff..." folders
  while (left > 0) {
    size_t n = std::min<size_t>(left - 1, 100);
    if (left - 1 - n == 1) --n;  // never a last folder without a name
    folder += "/" + std::string(n, 'f');
    left -= n + 1;
  }
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// A copy of the file `source` at the end of `levels` folders of 200
// characters made one in the other from `root`: past the length a path may
// name (PATH_MAX), so each is made from the folder above it. Removed whole
// when it goes.
class DeepFile {
 public:
  DeepFile(const std::string& root, int levels, const std::string& name, const std::string& source)
      : root_(root), name_(name), path_(root) {
    std::ifstream in(source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int fd = open(root.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
    for (; levels_ < levels && fd >= 0; ++levels_) {
      mkdirat(fd, Folder().c_str(), 0700);
      const int inside = openat(fd, Folder().c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
      close(fd);
      fd = inside;
      path_ += "/" + Folder();
    }
    path_ += "/" + name;
    const int file = fd >= 0 ? openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600) : -1;
    ok_ = file >= 0 && !bytes.empty() && write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (file >= 0) close(file);
    if (fd >= 0) close(fd);
  }
  ~DeepFile() {
    // From the deepest folder up, each reached from the root one folder at a time.
    for (int n = levels_; n >= 0; --n) {
      int fd = open(root_.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
      for (int i = 0; i < n && fd >= 0; ++i) {
        const int inside = openat(fd, Folder().c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
        close(fd);
        fd = inside;
      }
      if (fd < 0) continue;
      if (n == levels_) unlinkat(fd, name_.c_str(), 0);
      else unlinkat(fd, Folder().c_str(), AT_REMOVEDIR);
      close(fd);
    }
  }
  DeepFile(const DeepFile&) = delete;
  DeepFile& operator=(const DeepFile&) = delete;
  // True when the file was made with the source's bytes.
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }

 private:
  static std::string Folder() { return std::string(200, 'p'); }
  std::string root_, name_, path_;
  int levels_ = 0;
  bool ok_ = false;
};
