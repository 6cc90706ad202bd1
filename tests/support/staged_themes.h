// Test helper: the themes of the staged application folder (Dura107 and the image theme Cobalt) installed into a temporary home, so that they can be selected by name.
#pragma once

#include <filesystem>

#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "toolkit/gtk/image_decoding.h"
#include "toolkit/themes/theme_internal.h"

class StagedThemes {
 public:
  StagedThemes() {
    KivoInstallImageDecoding();
    KivoSetToolkitThemesFolder((std::filesystem::path(ZINT_APP_DIR) / "Themes").c_str());
    KivoInstallThemes();
  }
  ~StagedThemes() { KivoSetToolkitThemesFolder(nullptr); }
  StagedThemes(const StagedThemes&) = delete;
  StagedThemes& operator=(const StagedThemes&) = delete;

  // The user's Themes folder.
  std::filesystem::path user() const { return home_.preferences() / "Velmar Preferences" / "Themes"; }

 private:
  CurrentFolderSaver saver_;
  TempHome home_;
};
