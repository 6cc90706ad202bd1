// Test helper: a resource file of given resources, written to a temporary folder and open for the test's life.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/current_folder.h"
#include "tests/support/resource_fixture.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/resources.h"

class OpenResources {
 public:
  explicit OpenResources(const std::vector<FixtureResource>& resources) {
    std::filesystem::current_path(folder_.path());
    WriteBytes(folder_.path() / "test.rsr", BuildResourceFile(resources));
    file_ = OpenResFile("test.rsr");
  }
  ~OpenResources() {
    if (file_ >= 0) CloseResFile(file_);
  }
  OpenResources(const OpenResources&) = delete;
  OpenResources& operator=(const OpenResources&) = delete;
  int16_t file() const { return file_; }

 private:
  CurrentFolderSaver saver_;
  TempFolder folder_;
  int16_t file_ = -1;
};

// Big-endian bytes of words, for building resource data.
inline std::string BigEndianWords(std::initializer_list<int32_t> words) {
  std::string s;
  for (int32_t w : words) {
    s.push_back(static_cast<char>((w >> 8) & 0xFF));
    s.push_back(static_cast<char>(w & 0xFF));
  }
  return s;
}
