// Rewriting a changed resource file safely: temporary file, backup, failures.
#include "toolkit/base/resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/support/current_folder.h"
#include "tests/support/error_capture.h"
#include "tests/support/resource_fixture.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/resources_testing.h"

namespace fs = std::filesystem;

namespace {

std::string Text(Handle h) { return h ? std::string(*h, static_cast<size_t>(GetHandleSize(h))) : "<null>"; }

void SetText(Handle h, const std::string& text) {
  SetHandleSize(h, static_cast<int32_t>(text.size()));
  std::memcpy(*h, text.data(), text.size());
}

// The write call fails once this many calls have gone through.
int gWritesLeft = -1;
size_t FailingWrite(const void* data, size_t size, size_t count, FILE* stream) {
  if (gWritesLeft == 0) return 0;
  if (gWritesLeft > 0) --gWritesLeft;
  return std::fwrite(data, size, count, stream);
}

class ResourceUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::current_path(folder_.path());
    WriteBytes("doc.rsr", BuildResourceFile({{FourCC("STR "), 1, "One", "first"},
                                             {FourCC("STR "), 2, "", "second"},
                                             {FourCC("PICT"), 9, "Picture", std::string(5000, 'p')}}));
    original_ = ReadBytes("doc.rsr");
  }
  void TearDown() override {
    KivoSetResourceWriteProc(nullptr);
    EXPECT_EQ(KivoOpenResourceFileCount(), 0);
  }
  // Nothing but the original file: no temporary file, no backup.
  void ExpectOriginalAlone() {
    EXPECT_EQ(ReadBytes("doc.rsr"), original_);
    EXPECT_FALSE(fs::exists("doc.rsr.tmp"));
    EXPECT_FALSE(fs::exists("doc.bak"));
  }
  CurrentFolderSaver saver_;
  TempHome home_;
  TempFolder folder_;
  std::vector<uint8_t> original_;
};

TEST_F(ResourceUpdate, ChangedAddedAndRemovedResourcesAreWritten) {
  const int16_t file = OpenResFile("doc.rsr");
  Handle one = GetResource(FourCC("STR "), 1);
  SetText(one, "first, changed");
  ChangedResource(one);
  Handle two = GetResource(FourCC("STR "), 2);
  RemoveResource(two);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Text(two), "second") << "a removed resource's handle is the caller's";
  DisposeHandle(two);
  Handle added = NewHandle(3, FourCC("test"));
  std::memcpy(*added, "new", 3);
  AddResource(added, FourCC("TEXT"), 128, "Added");
  UpdateResFile(file);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_FALSE(fs::exists("doc.rsr.tmp"));
  EXPECT_FALSE(fs::exists("doc.bak"));
  // The open file reads from its new contents.
  EXPECT_EQ(Text(GetResource(FourCC("PICT"), 9)), std::string(5000, 'p'));
  CloseResFile(file);

  const int16_t again = OpenResFile("doc.rsr");
  EXPECT_EQ(Text(GetResource(FourCC("STR "), 1)), "first, changed");
  EXPECT_EQ(GetResource(FourCC("STR "), 2), nullptr);
  EXPECT_EQ(Text(GetNamedResource(FourCC("TEXT"), "Added")), "new");
  EXPECT_EQ(Text(GetNamedResource(FourCC("PICT"), "Picture")), std::string(5000, 'p'));
  EXPECT_EQ(GetResAttrs(GetResource(FourCC("STR "), 1)) & resChanged, 0) << "the changed bit is not stored";
  CloseResFile(again);
}

TEST_F(ResourceUpdate, UnchangedFileIsLeftAloneAndUnknownNumbersReport) {
  const int16_t file = OpenResFile("doc.rsr");
  UpdateResFile(file);
  EXPECT_EQ(ResError(), noErr);
  ExpectOriginalAlone();
  UpdateResFile(static_cast<int16_t>(file + 40));
  EXPECT_EQ(ResError(), resFNotFound);
  CloseResFile(file);
  ExpectOriginalAlone();
}

// A write that fails at any point leaves the original byte for byte, and
// the changes stay pending so that a later rewrite can succeed.
TEST_F(ResourceUpdate, FailedWriteLeavesTheOriginalWhole) {
  const int16_t file = OpenResFile("doc.rsr");
  Handle one = GetResource(FourCC("STR "), 1);
  SetText(one, "edited");
  ChangedResource(one);
  KivoSetResourceWriteProc(FailingWrite);
  // Fail at each write in turn until the rewrite has no write left to fail.
  int failures = 0;
  for (int after = 0; after < 100; ++after) {
    ErrorCapture errors;
    gWritesLeft = after;
    UpdateResFile(file);
    if (ResError() == noErr) break;
    ++failures;
    EXPECT_EQ(ResError(), resNotFound) << "failing after " << after << " writes";
    EXPECT_EQ(errors.messages().size(), 1u) << after;
    ExpectOriginalAlone();
  }
  EXPECT_GE(failures, 6) << "header, blocks, map and header again";
  EXPECT_FALSE(fs::exists("doc.rsr.tmp"));
  EXPECT_FALSE(fs::exists("doc.bak"));
  CloseResFile(file);
  const int16_t again = OpenResFile("doc.rsr");
  EXPECT_EQ(Text(GetResource(FourCC("STR "), 1)), "edited");
  CloseResFile(again);
}

TEST_F(ResourceUpdate, TemporaryFileThatCannotBeMadeStopsTheRewrite) {
  fs::create_directory("doc.rsr.tmp");  // in the way of the temporary file
  const int16_t file = OpenResFile("doc.rsr");
  Handle one = GetResource(FourCC("STR "), 1);
  ChangedResource(one);
  ErrorCapture errors;
  UpdateResFile(file);
  EXPECT_EQ(ResError(), resNotFound);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "UpdateResFile : can't open temp file for writing!");
  EXPECT_EQ(ReadBytes("doc.rsr"), original_);
  fs::remove("doc.rsr.tmp");
  CloseResFile(file);  // writes the pending change now
  EXPECT_EQ(ResError(), noErr);
}

TEST_F(ResourceUpdate, OldDataThatNoLongerFitsStopsTheRewrite) {
  const int16_t file = OpenResFile("doc.rsr");
  Handle one = GetResource(FourCC("STR "), 1);
  ChangedResource(one);
  // The file shrinks under the open resource file: the unchanged blocks
  // can't be copied whole.
  auto shorter = original_;
  shorter.resize(300);
  WriteBytes("doc.rsr", shorter);
  ErrorCapture errors;
  UpdateResFile(file);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(ReadBytes("doc.rsr"), shorter);
  EXPECT_FALSE(fs::exists("doc.rsr.tmp"));
  WriteBytes("doc.rsr", original_);
  CloseResFile(file);
}

}  // namespace
