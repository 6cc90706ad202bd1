// Test helper: a screen source answering from a list the test fills.
#pragma once

#include <vector>

#include "toolkit/ui/screens.h"

inline std::vector<KivoScreenInfo> gFakeScreens;

inline const KivoScreenSource kFakeScreens = {
    [] { return static_cast<int32_t>(gFakeScreens.size()); },
    [](int32_t i, KivoScreenInfo* info) {
      if (i < 0 || i >= static_cast<int32_t>(gFakeScreens.size())) return false;
      *info = gFakeScreens[static_cast<size_t>(i)];
      return true;
    }};
