// Test helpers of the theme layer: the text and theme layers started, themes built from Setup.txt text, and a clean current theme afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "tests/text/text_fixture.h"
#include "toolkit/text/kivo_string.h"
#include "toolkit/themes/appearance.h"
#include "toolkit/themes/theme_internal.h"
#include "toolkit/themes/themes.h"

// A theme record parsed from Setup.txt text; ok is the parse's result.
struct ParsedTheme {
  KivoTheme* theme = KivoNewPropertyList();
  bool ok = false;
  explicit ParsedTheme(const std::string& text, const char* name = "Test") {
    FILE* file = text.empty() ? std::tmpfile() : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    ok = KivoParseThemeSetupStream(name, file, theme);
    if (file) std::fclose(file);
  }
  ~ParsedTheme() {
    if (theme) KivoReleasePropertyList(theme);
  }
  ParsedTheme(const ParsedTheme&) = delete;
  ParsedTheme& operator=(const ParsedTheme&) = delete;
  // Hands the record to the theme manager as the current theme.
  void MakeCurrent(const char* name = "Test") {
    KivoSetCurrentTheme(theme, name);
    theme = nullptr;
  }
  template <typename T>
  bool Get(OSType type, uint32_t index, T* value) const {
    uint32_t size = sizeof(T);
    return KivoGetProperty(theme, type, index, &size, value) == noErr && size == sizeof(T);
  }
  bool Has(OSType type, uint32_t index) const {
    uint32_t size = 0;
    return KivoGetProperty(theme, type, index, &size, nullptr) == noErr;
  }
  std::string Text(OSType type, uint32_t index) const {
    char buffer[1100] = {};
    uint32_t size = sizeof buffer - 1;
    if (KivoGetProperty(theme, type, index, &size, buffer) != noErr) return "<missing>";
    return std::string(buffer, std::strlen(buffer));
  }
};

// Graphics, text and theme hooks installed; no current theme; stub bodies.
class ThemeLayer : public TextLayer {
 protected:
  void SetUp() override {
    TextLayer::SetUp();
    KivoInstallThemeHooks();
    KivoDisposeCurrentTheme();
    KivoResetAppearanceBodies();
    KivoSetLanguage(1);
  }
  void TearDown() override {
    KivoDisposeCurrentTheme();
    KivoResetAppearanceBodies();
    KivoSetThemeOverride(nullptr, nullptr);
    KivoSetToolkitThemesFolder(nullptr);
    KivoSetLanguage(1);
    TextLayer::TearDown();
  }
};
