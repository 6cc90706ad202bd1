// Helpers shared by the fuzz harnesses: the layers started once, inputs as handles and as files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "toolkit/base/types.h"

// The graphics layer on a small screen, with the picture and text hooks and
// the staged fonts; safe to call on every input (it starts things once).
void FuzzStartGraphics();

// A handle holding a copy of the input (empty input: an empty handle).
Handle FuzzHandle(const uint8_t* data, size_t size, OSType tag);

// The input as a file that readers open by path: an anonymous in-memory file
// named /proc/self/fd/N, removed with the object. Nothing reaches the disk.
class FuzzFile {
 public:
  FuzzFile(const uint8_t* data, size_t size);
  ~FuzzFile();
  FuzzFile(const FuzzFile&) = delete;
  FuzzFile& operator=(const FuzzFile&) = delete;
  const char* path() const { return path_.c_str(); }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
  std::string path_;
};

// A folder of the harness's own under the build tree, emptied on each call.
std::string FuzzScratchFolder(const char* name);
