// Test helper: puts the process's current folder back at the end of a test.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

class CurrentFolderSaver {
 public:
  CurrentFolderSaver() : saved_(std::filesystem::current_path()) {}
  ~CurrentFolderSaver() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
  }
  CurrentFolderSaver(const CurrentFolderSaver&) = delete;
  CurrentFolderSaver& operator=(const CurrentFolderSaver&) = delete;

 private:
  std::filesystem::path saved_;
};

// The current folder as the toolkit registers it: absolute, with a final '/'.
inline std::string CurrentFolderWithSlash() { return std::filesystem::current_path().string() + "/"; }
