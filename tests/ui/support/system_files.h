// Test helper: the toolkit's system-files folder pointed at a folder for a test's life.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/current_folder.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/folders_testing.h"
#include "toolkit/ui/key_char_table.h"

// Points the system-files folder at a folder for the test's life.
class SystemFilesAt {
 public:
  explicit SystemFilesAt(const std::filesystem::path& folder) {
    const char* old = std::getenv("WKIVO");
    had_ = old != nullptr;
    if (old) old_ = old;
    setenv("WKIVO", folder.c_str(), 1);
    KivoResetToolkitFoldersForTesting();
    KivoFindSystemFolder();
    KivoForgetKeyCharTable();
  }
  ~SystemFilesAt() {
    if (had_)
      setenv("WKIVO", old_.c_str(), 1);
    else
      unsetenv("WKIVO");
    KivoResetToolkitFoldersForTesting();
    KivoForgetKeyCharTable();
  }

 private:
  CurrentFolderSaver saver_;
  bool had_ = false;
  std::string old_;
};
