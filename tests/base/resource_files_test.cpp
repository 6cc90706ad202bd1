// Resource files: opening, chaining, lookups, loading, and refusing corrupt files.
#include "toolkit/base/resources.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A null handle becomes the text "<null>", so a failed lookup shows up as a mismatch and no null
// handle is dereferenced. The length comes from the handle, which keeps zero bytes in the data.
std::string Text(Handle h) { return h ? std::string(*h, static_cast<size_t>(GetHandleSize(h))) : "<null>"; }

Handle NewData(const std::string& text) {
  Handle h = NewHandle(static_cast<int32_t>(text.size()), FourCC("test"));
  if (!text.empty()) std::memcpy(*h, text.data(), text.size());
  return h;
}

// Members are built in order and destroyed in reverse, so saver_ exists before SetUp changes the
// current folder and goes last, after the temporary folder.
class ResourceFiles : public ::testing::Test {
 protected:
  void SetUp() override { fs::current_path(folder_.path()); }
  void TearDown() override { EXPECT_EQ(KivoOpenResourceFileCount(), 0) << "a test left a file open"; }
  CurrentFolderSaver saver_;
  TempHome home_;
  TempFolder folder_;
};

TEST_F(ResourceFiles, RoundTripOfSeveralTypesIdsAndNames) {
  CreateResFile("set.rsr");
  ASSERT_EQ(ResError(), noErr);
  const int16_t file = OpenResFile("set.rsr");
  ASSERT_GT(file, 0);
  AddResource(NewData("\x05Hello"), FourCC("STR "), 128, "Greeting");
  // The literal is cut before a and b because both are hex digits and would join the \x01 escape.
  // The length is given since the first byte is zero; 7 counts the six bytes and the literal's
  // closing zero.
  AddResource(NewData(std::string("\x00\x02\x01" "a\x01" "b", 7)), FourCC("STR#"), 1000, nullptr);
  AddResource(NewData("\x02Hi"), FourCC("STR "), -3, nullptr);
  AddResource(NewData(""), FourCC("none"), 0, "Empty");
  // 70000 is past 65535: a length cut to 16 bits would come back as 4464.
  AddResource(NewData(std::string(70000, 'z')), FourCC("big "), 1, "Big");
  EXPECT_EQ(ResError(), noErr);
  // A second resource of the same type and id is refused. The refused handle stays with the
  // caller, who disposes of it; the accepted ones are left to the file.
  Handle duplicate = NewData("x");
  AddResource(duplicate, FourCC("STR "), 128, nullptr);
  EXPECT_EQ(ResError(), addResFailed);
  DisposeHandle(duplicate);
  CloseResFile(file);
  EXPECT_TRUE(fs::exists("set.rsr"));
  EXPECT_FALSE(fs::exists("set.rsr.tmp"));
  EXPECT_FALSE(fs::exists("set.bak"));

  const std::vector<uint8_t> written = ReadBytes("set.rsr");
  const int16_t again = OpenResFile("set.rsr");
  ASSERT_GT(again, 0);
  EXPECT_EQ(CurResFile(), again);
  EXPECT_EQ(Text(GetResource(FourCC("STR "), 128)), "\x05Hello");
  EXPECT_EQ(Text(GetResource(FourCC("STR "), -3)), "\x02Hi");
  EXPECT_EQ(Text(GetNamedResource(FourCC("STR "), "Greeting")), "\x05Hello");
  EXPECT_EQ(GetNamedResource(FourCC("STR "), "greeting"), nullptr) << "names match exactly";
  EXPECT_EQ(GetResource(FourCC("STR "), 129), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  Handle list = GetResource(FourCC("STR#"), 1000);
  EXPECT_EQ(GetHandleSize(list), 7);
  Handle big = GetResource(FourCC("big "), 1);
  EXPECT_EQ(GetHandleSize(big), 70000);
  // A resource of no bytes still has a handle, of size 0, which tells it from a missing one, where
  // the answer is null.
  Handle empty = GetResource(FourCC("none"), 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(GetHandleSize(empty), 0);
  int16_t id = 0;
  ResType type = 0;
  char name[256];
  GetResInfo(big, &id, &type, name);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(type, FourCC("big "));
  EXPECT_STREQ(name, "Big");
  GetResInfo(list, &id, &type, name);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(Count1Types(), 4);
  EXPECT_EQ(Count1Resources(FourCC("STR ")), 2);
  EXPECT_EQ(KivoGetHandleResFile(big), again);
  CloseResFile(again);
  EXPECT_EQ(ReadBytes("set.rsr"), written) << "an unchanged file is not rewritten";
}

TEST_F(ResourceFiles, OlderFilesAnswerWhatTheCurrentOneLacks) {
  WriteBytes("old.rsr", BuildResourceFile({{FourCC("STR "), 1, "", "old one"}, {FourCC("STR "), 2, "", "old two"}}));
  // The newer file's resource 2 has a length word past its data section.
  auto newer = BuildResourceFile({{FourCC("STR "), 1, "", "new one"}, {FourCC("STR "), 2, "", "new two"}});
  // The data starts at 256 and the first block takes 4 bytes of length and the 7 of "new one", so
  // the second length word is at 267. The map stays intact: the file opens, the load of resource 2
  // fails with one message, and the search goes on to the older file.
  Put32At(newer, 256 + 4 + 7, 0x00FFFFFF);
  WriteBytes("new.rsr", newer);
  ErrorCapture errors;
  const int16_t old = OpenResFile("old.rsr");
  const int16_t current = OpenResFile("new.rsr");
  ASSERT_GT(old, 0);
  EXPECT_EQ(current, old + 1);
  EXPECT_EQ(Text(GetResource(FourCC("STR "), 1)), "new one");
  EXPECT_EQ(Text(GetResource(FourCC("STR "), 2)), "old two");
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "Erreur lecture datas ressource");
  EXPECT_EQ(OpenResFile("OLD.RSR"), old) << "an open file is found by its name, case-blind";
  EXPECT_EQ(CurResFile(), current) << "and does not become current";
  // The search starts at the current file and goes on to older ones, so from here "new one" is out
  // of reach though its file is still open.
  UseResFile(old);
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Text(GetResource(FourCC("STR "), 1)), "old one");
  UseResFile(999);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_EQ(CurResFile(), old);
  CloseResFile(old);
  EXPECT_EQ(CurResFile(), current) << "the newest open file becomes current";
  CloseResFile(current);
  CloseResFile(current);
  EXPECT_EQ(ResError(), resFNotFound);
}

TEST_F(ResourceFiles, MissingFilesAndTheScoreEditorReport) {
  ErrorCapture errors;
  EXPECT_EQ(OpenResFile("zint.rsr"), -1);
  EXPECT_EQ(ResError(), resFNotFound);
  EXPECT_TRUE(errors.messages().empty());
  WriteBytes("notes.txt", {1, 2, 3});
  EXPECT_EQ(OpenResFile("Tessaly.rsr"), -1);
  EXPECT_EQ(ResError(), resFNotFound);
  ASSERT_EQ(errors.messages().size(), 1u);
  // With position 0, rfind can match only at the start, so this checks a prefix; the folder's
  // listing follows it in the same message.
  EXPECT_EQ(errors.messages()[0].rfind("Unknown Tessaly.rsr file in " + folder_.path().string() + "/", 0), 0u);
  EXPECT_NE(errors.messages()[0].find("notes.txt (file) 3 oct.\n"), std::string::npos);
  EXPECT_EQ(fs::current_path(), folder_.path());
}

TEST_F(ResourceFiles, DriverNamesLoseTheirPeriodAndKeepItOnDisk) {
  WriteBytes("drv.rsr", BuildResourceFile({{FourCC("DRVR"), 12, ".Sound", "code"}}));
  const int16_t file = OpenResFile("drv.rsr");
  Handle h = GetNamedResource(FourCC("DRVR"), "Sound");
  ASSERT_NE(h, nullptr);
  // Marking the resource changed makes the close write the file again. Unmarked, the file would
  // stay as it was and the name would not go through the writer.
  ChangedResource(h);
  CloseResFile(file);
  const auto bytes = ReadBytes("drv.rsr");
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), std::begin(".Sound"), std::end(".Sound") - 1), bytes.end());
  const int16_t again = OpenResFile("drv.rsr");
  EXPECT_NE(GetNamedResource(FourCC("DRVR"), "Sound"), nullptr);
  CloseResFile(again);
}

TEST_F(ResourceFiles, HandleQuestionsAboutUnknownHandles) {
  WriteBytes("a.rsr", BuildResourceFile({{FourCC("TEXT"), 1, "", "abc"}}));
  const int16_t file = OpenResFile("a.rsr");
  Handle stranger = NewData("x");
  ReleaseResource(stranger);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(Text(stranger), "x") << "the handle is left alone";
  EXPECT_EQ(DetachResource(stranger), nullptr);
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(KivoGetHandleResFile(stranger), -1);
  // Preset to 9 and "x", so that 0 and "" below show the call cleared them.
  int16_t id = 9;
  char name[256] = "x";
  GetResInfo(stranger, &id, nullptr, name);
  EXPECT_EQ(id, 0);
  EXPECT_STREQ(name, "");
  DisposeHandle(stranger);

  Handle h = GetResource(FourCC("TEXT"), 1);
  EXPECT_EQ(GetResource(FourCC("TEXT"), 1), h) << "a loaded resource keeps its handle";
  ReleaseResource(h);
  EXPECT_EQ(ResError(), noErr);
  Handle detached = GetResource(FourCC("TEXT"), 1);
  // Detaching hands the handle to the caller, who disposes of it, and the next lookup makes
  // another. Both are alive at the comparison, so the new one can't have taken the old one's
  // address.
  EXPECT_NE(DetachResource(detached), nullptr);
  Handle fresh = GetResource(FourCC("TEXT"), 1);
  EXPECT_NE(fresh, detached);
  EXPECT_EQ(Text(detached), "abc");
  DisposeHandle(detached);
  SetResLoad(0);
  ReleaseResource(fresh);
  Handle unloaded = GetResource(FourCC("TEXT"), 1);
  // Loading goes back on before the ASSERT, which can leave the test early and would leave loading
  // off.
  SetResLoad(1);
  ASSERT_NE(unloaded, nullptr);
  EXPECT_EQ(GetHandleSize(unloaded), 0) << "without loading, an empty handle";
  EXPECT_EQ(Text(GetResource(FourCC("TEXT"), 1)), "abc");
  CloseResFile(file);
}

// Each row damages a good file; opening it is refused with mapReadErr and a
// message, never an over-read or a huge allocation.
TEST_F(ResourceFiles, TruncatedAndCorruptFilesAreRefused) {
  const auto good = BuildResourceFile({{FourCC("STR "), 128, "Greeting", "\x05Hello"},
                                       {FourCC("STR#"), 1000, "", std::string("\x00\x01\x01x", 4)}});
  // In the map, the type count is at 28, then come two 8-byte type rows, then the reference rows.
  // So map + 28 + 2 + 16 is the first reference, with its name offset at 2 and the three bytes of
  // its data offset from 5.
  const uint32_t map = Get32At(good, 4);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int16_t result;
  };
  auto with = [&](auto change) {
    auto bytes = good;
    change(bytes);
    return bytes;
  };
  // The result tells how far the opening got: -1 without a whole 16-byte header, -4 when the
  // header was read but the map it describes is refused. In the last row, 0x40 as the top byte
  // makes the data offset at least 0x400000, far past these few bytes of data.
  const Case cases[] = {
      {"empty file", {}, -1},
      {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 12), -1},
      {"map cut off", std::vector<uint8_t>(good.begin(), good.begin() + map + 10), -4},
      {"last byte missing", std::vector<uint8_t>(good.begin(), good.end() - 1), -4},
      {"map length of 4 GiB", with([](auto& b) { Put32At(b, 12, 0xFFFFFFFF); }), -4},
      {"map offset past the end", with([](auto& b) { Put32At(b, 4, 0x7FFFFFF0); }), -4},
      {"type count past the map", with([&](auto& b) { Put16At(b, map + 28, 0x3000); }), -4},
      {"reference offset past the map", with([&](auto& b) { Put16At(b, map + 28 + 2 + 6, 0xFFF0); }), -4},
      {"name offset past the map", with([&](auto& b) { Put16At(b, map + 28 + 2 + 16 + 2, 0x8000); }), -4},
      {"data offset past the data", with([&](auto& b) { b[map + 28 + 2 + 16 + 5] = 0x40; }), -4},
  };
  for (const Case& c : cases) {
    ErrorCapture errors;
    WriteBytes("bad.rsr", c.bytes);
    EXPECT_EQ(OpenResFile("bad.rsr"), c.result) << c.what;
    EXPECT_EQ(ResError(), mapReadErr) << c.what;
    EXPECT_EQ(errors.messages().size(), 1u) << c.what;
    EXPECT_EQ(KivoOpenResourceFileCount(), 0) << c.what;
  }
}

// The position is first moved to 3, because a size taken by seeking to the end, without going
// back, would leave it at 10. A null file has the size -1.
TEST_F(ResourceFiles, FileSizeKeepsThePosition) {
  FILE* f = std::fopen("s.bin", "w+b");
  std::fwrite("0123456789", 1, 10, f);
  std::fseek(f, 3, SEEK_SET);
  EXPECT_EQ(KivoFileSize(f), 10);
  EXPECT_EQ(std::ftell(f), 3);
  std::fclose(f);
  EXPECT_EQ(KivoFileSize(nullptr), -1);
}

}  // namespace

// A process forked after a file was opened (the recognise tool's workers)
// shares the descriptor's position with the others: each one, loading its
// resources again and again beside the other, gets every resource's own bytes.
TEST_F(ResourceFiles, ProcessesForkedAfterTheOpeningEachReadTheirOwnData) {
  // Each resource is filled with its own letter, from 'b' for id 1 to 'i' for id 8, so bytes read
  // from the wrong position show.
  std::vector<FixtureResource> resources;
  for (int16_t id = 1; id <= 8; ++id)
    resources.push_back({FourCC("data"), id, "", std::string(4096, static_cast<char>('a' + id))});
  WriteBytes("shared.rsr", BuildResourceFile(resources));
  const int16_t file = OpenResFile("shared.rsr");
  ASSERT_GT(file, 0);
  // The wrong bytes of one load in this process or the other; 0 when every load was right.
  const auto loadAgainAndAgain = [] {
    int wrong = 0;
    for (int round = 0; round < 4000; ++round) {
      for (int16_t id = 1; id <= 8; ++id) {
        Handle h = GetResource(FourCC("data"), id);
        if (Text(h) != std::string(4096, static_cast<char>('a' + id))) ++wrong;
        // Released each time, so that the next round reads the file again; a resource still loaded
        // would only return its kept handle. A null handle has already counted as wrong, through
        // "<null>".
        if (h) ReleaseResource(h);
      }
    }
    return wrong;
  };
  // Buffered output is written out first, or the child would start with its own copy of it.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // _exit runs no destructors or exit handlers: the child must not go on into the fixture's
  // teardown or the remaining tests. Its exit status is how it reports wrong loads.
  if (child == 0) _exit(loadAgainAndAgain() == 0 ? 0 : 1);
  // The parent loads before it waits, so that the two processes can read at the same time.
  const int wrongHere = loadAgainAndAgain();
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(wrongHere, 0);
  // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal counts as a
  // failure too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the forked process read wrong bytes";
  CloseResFile(file);
}
