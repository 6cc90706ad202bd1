// Helpers shared by the fuzz harnesses: the layers started once, inputs as handles and as files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/types.h"

// The graphics layer on a small screen, with the picture and text hooks and
// the staged fonts; safe to call on every input (it starts things once).
void FuzzStartGraphics();

// Runs `draw` once in each kind of port the program draws into, current in
// turn: a window's 32-bit port and an 8-bit page image, both 40 x 40 (a copy
// into an 8-bit port takes paths of its own).
template <typename Draw>
void FuzzInEachPort(Draw&& draw) {
  for (const int16_t depth : {int16_t{32}, int16_t{8}}) {
    TestPort port(40, 40, depth);
    draw();
  }
}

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
