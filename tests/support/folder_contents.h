// Test helpers: a file laid out with its folders, and everything a folder holds, at every depth, each name with its bytes (a folder as "<folder>", a link as "-> TARGET", never followed), to compare a folder before and after.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>

#include "tests/support/file_text.h"

// Writes the file, making the folders it needs.
inline void WriteFileText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

using FolderContents = std::map<std::string, std::string>;

inline FolderContents ContentsOf(const std::filesystem::path& folder) {
  FolderContents contents;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::string name = std::filesystem::relative(it->path(), folder).string();
    if (it->is_symlink()) contents[name] = "-> " + std::filesystem::read_symlink(it->path()).string();
    else if (it->is_directory()) contents[name] = "<folder>";
    else if (it->is_regular_file()) contents[name] = ReadFileText(it->path());
    else contents[name] = "<other>";
  }
  return contents;
}
