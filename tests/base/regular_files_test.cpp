// The one open of a file read for its contents: a regular file only, told from the descriptor opened, at once whatever the name stands for.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "toolkit/base/regular_files.h"

namespace fs = std::filesystem;

namespace {

// The descriptors this process holds.
int OpenDescriptors() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

// A pipe without a writer, a device read without end, a folder, a socket:
// each refused with what it is, nothing left open and nothing waited for (a
// FIFO opened to read without a writer would hold the open for ever); a
// regular file, through a link too, opens with its size and reads as a
// blocking stream.
TEST(RegularFiles, OnlyARegularFileOpensAndAnyOtherNameSaysWhatItIs) {
  TempFolder folder;
  std::ofstream(folder.file("page.png"), std::ios::binary) << "0123456789";
  std::ofstream(folder.file("empty.png"), std::ios::binary);
  ASSERT_EQ(mkfifo(folder.file("pipe.png").c_str(), 0600), 0);
  fs::create_directory(folder.file("folder.png"));
  fs::create_symlink(folder.file("pipe.png"), folder.file("link-to-pipe.png"));
  fs::create_symlink(folder.file("page.png"), folder.file("link-to-page.png"));
  fs::create_symlink("/dev/zero", folder.file("zero.png"));
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder.file("socket.png");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    const char* what;
    std::string path;
    OSErr error;
    int64_t size;
    const char* reason;
  };
  const Case cases[] = {
      {"a file", folder.file("page.png"), noErr, 10, "is a file"},
      {"an empty file", folder.file("empty.png"), noErr, 0, "is a file"},
      {"a link to a file", folder.file("link-to-page.png"), noErr, 10, "is a file"},
      {"nothing of that name", folder.file("none.png"), fnfErr, 0, "is not found"},
      {"a name under a file", folder.file("page.png/x.png"), fnfErr, 0, "is not found"},
      {"an empty name", "", fnfErr, 0, "is not found"},
      // Names too long for the system: the file may be there, it is not "not found".
      {"a name longer than a folder entry holds", folder.file(std::string(300, 'n') + ".png"), kKivoNameTooLongErr, 0,
       "has a path too long to keep"},
      {"a file's path longer than the system takes", folder.path().string() + std::string(4100, '/') + "page.png",
       kKivoNameTooLongErr, 0, "has a path too long to keep"},
      {"a folder", folder.file("folder.png"), kKivoFolderNotFileErr, 0, "is a folder, not a file"},
      {"a FIFO without a writer", folder.file("pipe.png"), kKivoPipeNotFileErr, 0, "is a pipe or a socket, not a file"},
      {"a link to a FIFO", folder.file("link-to-pipe.png"), kKivoPipeNotFileErr, 0, "is a pipe or a socket, not a file"},
      {"a socket", socketPath, kKivoPipeNotFileErr, 0, "is a pipe or a socket, not a file"},
      {"/dev/zero", "/dev/zero", kKivoDeviceNotFileErr, 0, "is a device, not a file"},
      {"/dev/urandom", "/dev/urandom", kKivoDeviceNotFileErr, 0, "is a device, not a file"},
      {"a link to /dev/zero", folder.file("zero.png"), kKivoDeviceNotFileErr, 0, "is a device, not a file"},
  };
  const int before = OpenDescriptors();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int descriptor = 7;
    int64_t size = -1;
    EXPECT_EQ(KivoOpenRegularFile(c.path.c_str(), &descriptor, &size), c.error);
    EXPECT_EQ(size, c.size);
    EXPECT_STREQ(KivoRegularFileReason(c.error), c.reason);
    if (c.error != noErr) {
      EXPECT_EQ(descriptor, -1);
      EXPECT_EQ(OpenDescriptors(), before) << "nothing left open";
      OSErr error = noErr;
      EXPECT_EQ(KivoFOpenRegularFile(c.path.c_str(), &size, &error), nullptr);
      EXPECT_EQ(error, c.error);
      continue;
    }
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(fcntl(descriptor, F_GETFL) & O_NONBLOCK, 0) << "reads wait for their bytes";
    close(descriptor);
    OSErr error = fnfErr;
    FILE* file = KivoFOpenRegularFile(c.path.c_str(), &size, &error);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(error, noErr);
    char bytes[16] = {};
    EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, file), static_cast<size_t>(c.size));
    std::fclose(file);
  }
  EXPECT_EQ(OpenDescriptors(), before);
  close(listening);
  // Without the rights to read it, a file is no page either (root reads anything).
  if (geteuid() != 0) {
    ASSERT_EQ(chmod(folder.file("page.png").c_str(), 0), 0);
    int descriptor = -1;
    int64_t size = 0;
    EXPECT_EQ(KivoOpenRegularFile(folder.file("page.png").c_str(), &descriptor, &size), kKivoFileUnreadableErr);
    EXPECT_STREQ(KivoRegularFileReason(kKivoFileUnreadableErr), "can't be opened for reading");
  }
}

// Opening a device can act on it (a tape rewinds when it is closed, a serial
// line's control lines change): a name that is no regular file is refused
// from what the name stands for, before any open, as inotify sees (a FIFO
// and a folder here, which no other process opens; a link to the FIFO); a
// regular file is opened, and its size may go unasked.
TEST(RegularFiles, ANameThatIsNoRegularFileIsNotOpened) {
  TempFolder folder;
  std::ofstream(folder.file("page.png"), std::ios::binary) << "0123456789";
  ASSERT_EQ(mkfifo(folder.file("pipe.png").c_str(), 0600), 0);
  fs::create_directory(folder.file("folder.png"));
  fs::create_symlink(folder.file("pipe.png"), folder.file("link-to-pipe.png"));
  const int watcher = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watcher, 0);
  // The opens of a watched name since the last call.
  const auto opens = [&] {
    alignas(inotify_event) char buffer[4096];
    int n = 0;
    for (ssize_t got; (got = read(watcher, buffer, sizeof buffer)) > 0;)
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++n;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    return n;
  };
  for (const char* name : {"page.png", "pipe.png", "folder.png"})
    ASSERT_GE(inotify_add_watch(watcher, folder.file(name).c_str(), IN_OPEN), 0) << name;
  struct Case {
    const char* name;
    OSErr error;
    int opens;
  };
  const Case cases[] = {
      {"pipe.png", kKivoPipeNotFileErr, 0},
      {"link-to-pipe.png", kKivoPipeNotFileErr, 0},
      {"folder.png", kKivoFolderNotFileErr, 0},
      {"page.png", noErr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int descriptor = -1;
    EXPECT_EQ(KivoOpenRegularFile(folder.file(c.name).c_str(), &descriptor, nullptr), c.error);
    if (descriptor >= 0) close(descriptor);
    EXPECT_EQ(opens(), c.opens);
    OSErr error = noErr;
    FILE* file = KivoFOpenRegularFile(folder.file(c.name).c_str(), nullptr, &error);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(file != nullptr, c.error == noErr);
    if (file) std::fclose(file);
    EXPECT_EQ(opens(), c.opens);
  }
  close(watcher);
}

}  // namespace
