// High-level requests: the request message and its file record, the handler table, and the command files read on activation (lines with blanks, without a last newline, print requests, empty, truncated and corrupt files, and appends while the file is read).
#include "toolkit/ui/apple_events.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/live_objects.h"
#include "tests/support/temp_folder.h"
#include "toolkit/base/files.h"
#include "toolkit/base/folders.h"
#include "toolkit/base/locked_append.h"
#include "toolkit/base/memory.h"
#include "toolkit/base/system_services.h"
#include "toolkit/ui/headless_events.h"

namespace {

struct Request {
  uint32_t code;
  std::string folder;  // the record's folder path, with its final '/'
  std::string name;
};

// What the open and print handlers saw.
std::vector<Request> gSeen;
int gQuits = 0;

Request Take(const AppleEvent* event, uint32_t code) {
  Request r{code, "", ""};
  AEDesc list{};
  if (AEGetParamDesc(event, keyDirectObject, typeAEList, &list) != noErr) return r;
  int32_t count = 0;
  AECountItems(&list, &count);
  uint8_t record[kKivoFileRecordSize];
  if (count == 1 && AEGetNthPtr(&list, 1, typeFSS, nullptr, nullptr, record, sizeof record, nullptr) == noErr) {
    char name[kKivoFileRecordSize];
    KivoFileRecordName(record, name, sizeof name);
    r.name = name;
    char folder[kKivoPathBufferSize] = "";
    KivoGetDirPath(KivoFileRecordFolder(record), folder);
    r.folder = folder;
  }
  AEDisposeDesc(&list);
  return r;
}

OSErr OnOpen(const AppleEvent* event, AppleEvent*, intptr_t) {
  gSeen.push_back(Take(event, kKivoOpenDocumentRequest));
  return noErr;
}
OSErr OnQuit(const AppleEvent*, AppleEvent*, intptr_t) {
  ++gQuits;
  return userCanceledErr;
}

class AppleEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    KivoResetEventState();
    KivoResetAppleEventHandlers();
    gSeen.clear();
    gQuits = 0;
    ASSERT_EQ(AEInstallEventHandler(0, kAEOpenDocumentsSlot, NewAEEventHandlerUPP(OnOpen), 0, false), noErr);
    ASSERT_EQ(AEInstallEventHandler(0, kAEQuitApplicationSlot, NewAEEventHandlerUPP(OnQuit), 0, false), noErr);
    PushPath();
  }
  void TearDown() override {
    Dispatch();
    PopPath();
    KivoResetAppleEventHandlers();
    KivoResetEventState();
  }
  // Every request, queued or waiting, through the handler table as the
  // main loop hands them over; their results.
  static std::vector<OSErr> Dispatch() {
    std::vector<OSErr> results;
    EventRecord e;
    for (KivoPostWaitingRequest(); GetNextEvent(highLevelEventMask, &e); KivoPostWaitingRequest())
      results.push_back(AEProcessEvent(&e));
    return results;
  }
  std::string RequestFile() const { return home_.preferences() / "VelmarManagerLfs.cmd"; }
  void WriteRequests(const std::string& text) const {
    std::ofstream(RequestFile(), std::ios::binary) << text;
  }
  KivoHeadlessSession session_;
  TempHome home_;
  TempFolder documents_;
};

TEST_F(AppleEvents, HandlerTableAndUnknownCodes) {
  EXPECT_EQ(AEInstallEventHandler(0, 4, OnOpen, 0, false), paramErr);
  EventRecord none{};
  none.what = kHighLevelEvent;
  EXPECT_EQ(AEProcessEvent(&none), errAENotAEDesc) << "no message";
  // An unknown code: the error is shown and the memory freed (the leak
  // checker sees the rest).
  ASSERT_EQ(KivoOpenDocumentEvent(nullptr, 0x15620008), 1);
  // Quit reaches slot 3 whose answer is the handler's own; print has no handler.
  ASSERT_EQ(KivoOpenDocumentEvent(nullptr, kKivoQuitRequest), 1);
  ASSERT_EQ(KivoOpenDocumentEvent(documents_.file("a.pdf").c_str(), kKivoPrintDocumentRequest), 1);
  EXPECT_EQ(Dispatch(), (std::vector<OSErr>{errAENotAEDesc, noErr, errAEEventNotHandled}));
  EXPECT_EQ(gQuits, 1);
  // Slot 0 can be filled but nothing reaches it.
  ASSERT_EQ(AEInstallEventHandler(0, 0, OnOpen, 0, false), noErr);
  ASSERT_EQ(KivoOpenDocumentEvent(nullptr, 0), 1);
  EXPECT_EQ(Dispatch(), std::vector<OSErr>{errAENotAEDesc});
  EXPECT_TRUE(gSeen.empty());
}

// A full queue drops its oldest event: a request dropped so takes its
// message and file record with it (they were left allocated before).
TEST_F(AppleEvents, ARequestDroppedFromAFullQueueFreesItsMessage) {
  std::ofstream(documents_.file("a.pdf")) << "x";
  // Once through, so that the folder of the file is known before counting.
  ASSERT_EQ(KivoOpenDocumentEvent(documents_.file("a.pdf").c_str(), kKivoOpenDocumentRequest), 1);
  Dispatch();
  const LiveObjects before = LiveObjects::Now();
  ASSERT_EQ(KivoOpenDocumentEvent(documents_.file("a.pdf").c_str(), kKivoOpenDocumentRequest), 1);
  ASSERT_EQ(KivoOpenDocumentEvent(nullptr, kKivoQuitRequest), 1);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(PostEvent(keyUp, static_cast<uint64_t>(i)), 0);
  EXPECT_TRUE(Dispatch().empty()) << "both requests were dropped";
  FlushEvents(everyEvent, 0);
  EXPECT_TRUE(NothingLeft(before));
}

TEST_F(AppleEvents, PathsBecomeFolderAndName) {
  const std::string folder = documents_.path().string() + "/";
  char before[kKivoPathBufferSize];
  KivoGetCurrentFolderPath(before);
  ASSERT_EQ(KivoOpenDocumentEvent((folder + "My Score.tif").c_str(), kKivoOpenDocumentRequest), 1);
  // Without '/', the start folder (the first of the folder table).
  ASSERT_EQ(KivoOpenDocumentEvent("loose.png", kKivoOpenDocumentRequest), 1);
  // A file of the root keeps "/" as its folder.
  ASSERT_EQ(KivoOpenDocumentEvent("/root-file.png", kKivoOpenDocumentRequest), 1);
  char after[kKivoPathBufferSize];
  KivoGetCurrentFolderPath(after);
  EXPECT_STREQ(after, before) << "the current folder is given back";
  // A name longer than the record's field and a folder that does not exist
  // are refused (logged), nothing is posted.
  EXPECT_EQ(KivoOpenDocumentEvent((folder + std::string(800, 'n')).c_str(), kKivoOpenDocumentRequest), 0);
  EXPECT_EQ(KivoOpenDocumentEvent((folder + "missing/x.png").c_str(), kKivoOpenDocumentRequest), 0);
  EXPECT_EQ(Dispatch(), (std::vector<OSErr>{noErr, noErr, noErr}));
  ASSERT_EQ(gSeen.size(), 3u);
  EXPECT_EQ(gSeen[0].name, "My Score.tif");
  EXPECT_EQ(gSeen[0].folder, folder);
  char start[kKivoPathBufferSize] = "";
  KivoGetDirPath(1, start);
  EXPECT_EQ(gSeen[1].name, "loose.png");
  EXPECT_EQ(gSeen[1].folder, start);
  EXPECT_EQ(gSeen[2].name, "root-file.png");
  EXPECT_EQ(gSeen[2].folder, "/");
}

TEST_F(AppleEvents, AccessorsRefuseWhatIsNotAFile) {
  ASSERT_EQ(KivoOpenDocumentEvent(nullptr, kKivoOpenDocumentRequest), 1);
  EventRecord e;
  ASSERT_TRUE(GetNextEvent(highLevelEventMask, &e));
  const AppleEvent event{FourCC("Awe1"), reinterpret_cast<Handle>(static_cast<uintptr_t>(e.message))};
  AEDesc list{1, nullptr};
  EXPECT_EQ(AEGetParamDesc(&event, keyDirectObject, typeAEList, &list), errAEDescNotFound) << "no file record";
  EXPECT_EQ(list.dataHandle, nullptr);
  int32_t count = 5;
  AECountItems(&list, &count);
  EXPECT_EQ(count, 0);
  uint8_t record[kKivoFileRecordSize];
  EXPECT_EQ(AEGetNthPtr(nullptr, 1, typeFSS, nullptr, nullptr, record, sizeof record, nullptr), fnfErr);
  AEDesc other{typeAEList, NewHandleClear(kKivoFileRecordSize, 0)};
  EXPECT_EQ(AEGetNthPtr(&other, 1, FourCC("TEXT"), nullptr, nullptr, record, sizeof record, nullptr), fnfErr);
  AEDesc shortRecord{typeAEList, NewHandleClear(10, 0)};
  EXPECT_EQ(AEGetNthPtr(&shortRecord, 1, typeFSS, nullptr, nullptr, record, sizeof record, nullptr), fnfErr);
  AEDisposeDesc(&other);
  AEDisposeDesc(&shortRecord);
  EXPECT_EQ(other.dataHandle, nullptr);
  EXPECT_EQ(AEProcessEvent(&e), noErr) << "the open handler runs and finds no file";
  ASSERT_EQ(gSeen.size(), 1u);
  EXPECT_EQ(gSeen[0].name, "");
}

TEST_F(AppleEvents, CommandFilesOnActivation) {
  const std::string d = documents_.path().string();
  std::filesystem::create_directories(d + "/with blank");
  const std::string longPath = d + "/" + std::string(1100, 'x') + ".png";
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> opened;  // names, in order
    std::vector<OSErr> results;
  } cases[] = {
      {"a path holding a blank", "open " + d + "/with blank/My Score.png\n", {"My Score.png"}, {noErr}},
      {"a last line without a newline", "open " + d + "/a.png\nopen " + d + "/b.png", {"a.png", "b.png"}, {noErr, noErr}},
      {"a print request: no handler answers", "print " + d + "/c.pdf\n", {}, {errAEEventNotHandled}},
      {"an empty file", "", {}, {}},
      {"CR LF line ends and blank lines", "\r\nopen " + d + "/e.png\r\n\r\n", {"e.png"}, {noErr}},
      {"other verbs are ignored", "edit " + d + "/f.png\nopen " + d + "/g.png\n", {"g.png"}, {noErr}},
      {"a verb alone (truncated line)", "open", {}, {}},
      {"a verb and its blank only", "open \nopen " + d + "/h.png\n", {"h.png"}, {noErr}},
      {"an overlong path is refused", "open " + longPath + "\nopen " + d + "/i.png\n", {"i.png"}, {noErr}},
      {"an overlong verb is refused", std::string(2000, 'v') + " " + d + "/j.png\n", {}, {}},
      {"corrupt bytes", std::string("\x00\x01open\xff\xfe /\x7f\x80\n\x00", 15), {}, {}},
  };
  KivoWriteAppPathFile("Lfs");
  for (const Case& c : cases) {
    gSeen.clear();
    WriteRequests(c.text);
    session_.play({KivoStep::Activate(), KivoStep::Deactivate()});
    EventRecord e;
    while (KivoHeadlessPending() > 0) GetNextEvent(osMask, &e);
    EXPECT_EQ(Dispatch(), c.results) << c.what;
    std::vector<std::string> names;
    for (const Request& r : gSeen) names.push_back(r.name);
    EXPECT_EQ(names, c.opened) << c.what;
    EXPECT_FALSE(std::filesystem::exists(RequestFile())) << c.what << ": the file is deleted";
    EXPECT_FALSE(std::filesystem::exists(RequestFile() + ".taken")) << c.what;
  }
  ASSERT_EQ(gSeen.size(), 0u);
  // Without a kept suffix (the application never wrote its path file),
  // nothing is read.
  KivoForgetCommandFileSuffix();
  WriteRequests("open " + d + "/k.png\n");
  KivoReadCommandFile();
  EXPECT_TRUE(Dispatch().empty());
  EXPECT_TRUE(std::filesystem::exists(RequestFile()));
}

// A request file that is a link (the dispatcher never makes one: the
// user's, to a file of theirs) is neither read nor taken: the link and the
// file it leads to stay as they are, and no request comes of it.
TEST_F(AppleEvents, ARequestFileThatIsALinkIsLeftAsItStandsUnread) {
  const std::filesystem::path mine = documents_.path() / "mine.txt";
  const std::string text = "open " + documents_.path().string() + "/a.png\n";
  std::ofstream(mine, std::ios::binary) << text;
  std::filesystem::create_symlink(mine, RequestFile());
  KivoWriteAppPathFile("Lfs");
  gSeen.clear();
  KivoTakeCommandFile();
  EXPECT_TRUE(Dispatch().empty());
  EXPECT_TRUE(std::filesystem::is_symlink(RequestFile()));
  EXPECT_FALSE(std::filesystem::exists(RequestFile() + ".taken"));
  std::ifstream in(mine, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), text);
}

TEST_F(AppleEvents, PathFileNamesTheApplicationFolder) {
  // A path file of the other spelling (the dispatcher's) is replaced, not doubled.
  std::ofstream(home_.preferences() / "VelmarManagerAppLFS.cmd") << "/stale/ZInT";
  KivoWriteAppPathFile("Lfs");
  EXPECT_STREQ(KivoGetCommandFileSuffix(), "Lfs");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(home_.preferences()))
    files.push_back(entry.path().filename().string());
  ASSERT_EQ(files, std::vector<std::string>{"VelmarManagerAppLFS.cmd"});
  std::ifstream in(home_.preferences() / "VelmarManagerAppLFS.cmd");
  std::stringstream s;
  s << in.rdbuf();
  char base[kKivoPathBufferSize];
  KivoGetAppBundleBase(base);
  EXPECT_EQ(s.str(), base) << "no line end";
}

std::atomic<int> gPosted{0};
int32_t CountRequest(uint32_t, const char*) {
  ++gPosted;
  return 1;
}

TEST_F(AppleEvents, LinesAppendedWhileReadingWaitForTheNextRead) {
  KivoWriteAppPathFile("Lfs");
  const auto poster = KivoGetEventHooks().postRequest;
  KivoGetEventHooks().postRequest = CountRequest;
  gPosted = 0;
  constexpr int kLines = 400;
  const std::string file = RequestFile();
  const std::string line = "open " + documents_.path().string() + "/page.png\n";
  std::thread writer([&] {
    for (int i = 0; i < kLines; ++i) ASSERT_TRUE(KivoAppendLocked(file.c_str(), line.data(), line.size()));
  });
  for (int i = 0; i < 200; ++i) KivoReadCommandFile();
  writer.join();
  KivoReadCommandFile();
  while (KivoPostWaitingRequest()) {
  }  // the counting hook queues nothing: the queue stays empty
  KivoGetEventHooks().postRequest = poster;
  EXPECT_EQ(gPosted.load(), kLines) << "no request lost, none read twice";
  EXPECT_FALSE(std::filesystem::exists(file));
}

// The desktop's request for a file whose path is longer than a request's
// file record keeps (1218 characters) reaches the request poster whole, so
// that the program can say why it does not open it; a path longer than any
// the system takes is refused, and the next request goes on.
std::vector<std::string> gPostedPaths;
int32_t RecordPath(uint32_t, const char* path) {
  gPostedPaths.emplace_back(path ? path : "");
  return 0;  // not posted: the next one is offered
}

TEST_F(AppleEvents, APathLongerThanARecordKeepsReachesThePosterWhole) {
  KivoWriteAppPathFile("Lfs");
  const auto poster = KivoGetEventHooks().postRequest;
  KivoGetEventHooks().postRequest = RecordPath;
  gPostedPaths.clear();
  const std::string longPath = "/" + std::string(1213, 'x') + ".png";
  ASSERT_EQ(longPath.size(), 1218u);
  const std::string tooLong = "/" + std::string(4096, 'y') + ".png";
  WriteRequests("open " + longPath + "\nopen " + tooLong + "\nopen /a.png\n");
  KivoReadCommandFile();
  while (KivoPostWaitingRequest()) {
  }
  KivoGetEventHooks().postRequest = poster;
  EXPECT_EQ(gPostedPaths, (std::vector<std::string>{longPath, "/a.png"}));
}

TEST_F(AppleEvents, AFileTakenByAnEarlierRunIsReadFirst) {
  const std::string d = documents_.path().string();
  KivoWriteAppPathFile("Lfs");
  std::ofstream(RequestFile() + ".taken") << "open " << d << "/first.png\n";
  WriteRequests("open " + d + "/second.png\n");
  KivoReadCommandFile();
  Dispatch();
  ASSERT_EQ(gSeen.size(), 2u);
  EXPECT_EQ(gSeen[0].name, "first.png");
  EXPECT_EQ(gSeen[1].name, "second.png");
  EXPECT_FALSE(std::filesystem::exists(RequestFile() + ".taken"));
}

TEST_F(AppleEvents, EveryRequestOfALongFileIsDeliveredWhateverComesMeanwhile) {
  const std::string d = documents_.path().string();
  KivoWriteAppPathFile("Lfs");
  struct Case {
    const char* what;
    int requests;
    int keysBetween;  // key presses posted after each request handled
  } const cases[] = {
      {"a file of 100 requests", 100, 0},
      {"a file of 100 requests while keys come in bursts fuller than the queue", 100, 25},
      {"a file of 21 requests", 21, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSeen.clear();
    std::string text;
    for (int i = 0; i < c.requests; ++i) text += "open " + d + "/page " + std::to_string(i) + ".png\n";
    WriteRequests(text);
    KivoReadCommandFile();
    // The main loop's way: every event kind taken, requests handled as they
    // come; a modal loop now and then takes every kind of event too.
    int keys = 0;
    EventRecord e;
    for (int turn = 0; turn < 20 * c.requests + 100; ++turn) {
      if (turn % 7 == 0) {
        for (int k = 0; k < 3; ++k) PostEvent(keyDown, 'b');
        while (GetNextEvent(everyEvent, &e)) {
        }
      }
      KivoPostWaitingRequest();
      if (!GetNextEvent(everyEvent, &e)) continue;
      if (e.what == kHighLevelEvent) {
        AEProcessEvent(&e);
        for (int k = 0; k < c.keysBetween; ++k) PostEvent(keyDown, 'a');
      } else if (e.what == keyDown) {
        ++keys;
      }
    }
    ASSERT_EQ(gSeen.size(), static_cast<size_t>(c.requests)) << "every request delivered";
    for (int i = 0; i < c.requests; ++i) EXPECT_EQ(gSeen[i].name, "page " + std::to_string(i) + ".png") << "in order";
    if (c.keysBetween > 0) {
      EXPECT_GT(keys, 0) << "the keys came too";
    }
    EXPECT_EQ(KivoWaitingRequestCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(RequestFile()));
  }
}

}  // namespace
