// Benchmark helper: a folder of the benchmark's own in the temporary folder ($TMPDIR, else /tmp) for the files it writes, made at the first call and removed with what it holds when the program ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// The folder's path; empty when none could be made.
inline const std::string& BenchFolder() {
  static const struct Folder {
    std::string path;
    Folder() {
      std::error_code error;
      std::string pattern = (std::filesystem::temp_directory_path(error) / "zint-bench-XXXXXX").string();
      if (!error && mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
      std::error_code ignored;
      if (!path.empty()) std::filesystem::remove_all(path, ignored);
    }
  } folder;
  return folder.path;
}
