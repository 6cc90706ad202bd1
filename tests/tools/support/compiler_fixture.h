// Test helper: a resource file made in a temporary folder (the current folder meanwhile, with a private home) into which resource sources are compiled.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/current_folder.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources.h"
#include "tools/resource_source.h"

class CompilerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::current_path(folder_.path());
    CreateResFile("out.rsr");
    file_ = OpenResFile("out.rsr");
    ASSERT_GT(file_, 0);
  }
  void TearDown() override { CloseResFile(file_); }
  // The number of resources compiled from the text, with `error_` set on failure.
  int Compile(const std::string& text) { return CompileResourceSource(text, "test.r", &error_); }
  // A resource's bytes, or "<null>".
  static std::string Bytes(Handle h) { return h ? std::string(*h, static_cast<size_t>(GetHandleSize(h))) : "<null>"; }

  CurrentFolderSaver saver_;
  TempHome home_;
  TempFolder folder_;
  int16_t file_ = -1;
  std::string error_;
};
