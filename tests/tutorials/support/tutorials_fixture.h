// Shared helpers of the tutorial tests: a folder of their own in the build
// tree, files written and read, the error dialog's texts and a failing heap.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/project_writer.h"
#include "tutorials/project.h"

class TutorialsTest : public ::testing::Test {
 public:
  static std::string ReadFile(const std::string& path);

 protected:
  void SetUp() override;
  void TearDown() override;
  // A path in the test's own folder.
  std::string Path(const std::string& name) const;
  std::string WriteProject(const std::string& name, const project_writer::Chunks& chunks) const;
  static void WriteText(const std::string& path, const std::string& text);
  // Texts shown by the error dialog since SetUp.
  static std::vector<std::string>& Errors();
  // Makes every heap allocation from now on fail (or succeed again).
  static void FailAllocations(bool fail);
  // Makes the heap allocations above a size fail (SIZE_MAX: none fails).
  static void FailAllocationsAbove(size_t size);
  // The staged application resource file, open for the whole run: the
  // messages in every language.
  static void OpenApplicationResources();

  std::string folder_;
  VueTexte projet_{};
};

// Starts the graphics layer once (globals, hooks) with a small screen.
void InitGraphicsForTutorials();
