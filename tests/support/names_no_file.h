// Test helper: what may stand at a name the program writes by itself instead of its file (a FIFO without a reader, a folder, links to a user's file, to nothing, to a FIFO, to /dev/null), and what the log says of a write left undone there; and what may stand at a name it reads, with the reason the read says.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/base/file_writes.h"

struct NameNoFile {
  const char* what;
  std::function<void(const std::filesystem::path& name)> make;
  OSErr error;       // what a write there answers
  std::string said;  // after the name's full path, in quotes, in the log
};

// The user's own things beside the names: a file of theirs, a FIFO of
// theirs, and a name where nothing stands (made at once, in `folder`).
struct UsersThings {
  explicit UsersThings(const std::filesystem::path& folder)
      : file(folder / "mine.txt"), pipe(folder / "user-pipe"), nowhere(folder / "nowhere") {
    std::ofstream(file, std::ios::binary) << kBytes;
    EXPECT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  }
  // Each of them as it was: the file byte for byte, the FIFO, nothing made
  // where a dangling link leads.
  void ExpectUntouched() const {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, kBytes) << "the user's file, byte for byte";
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(nowhere)))
        << "nothing made where a dangling link leads";
  }
  static constexpr const char* kBytes = "the user's own bytes";
  std::filesystem::path file, pipe, nowhere;
};

// Every such kind: each left as it stands by a write, which the log says so.
inline std::vector<NameNoFile> NamesNoFile(const UsersThings& user) {
  const std::string left = ": left as it is, not written";
  const auto link = [](const std::filesystem::path& target) {
    return [target](const std::filesystem::path& name) { std::filesystem::create_symlink(target, name); };
  };
  return {
      {"a FIFO without a reader",
       [](const std::filesystem::path& name) { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0); }, kKivoPipeNotFileErr,
       "is a pipe or a socket, not a file" + left},
      {"a folder",
       [](const std::filesystem::path& name) {
         std::filesystem::create_directories(name);
         std::ofstream(name / "inside.txt") << "the user's";
       },
       kKivoFolderNotFileErr, "is a folder, not a file" + left},
      {"a link to the user's file", link(user.file), kKivoLinkNotFileErr,
       "is a link to '" + user.file.string() + "', not a file" + left},
      {"a dangling link", link(user.nowhere), kKivoLinkNotFileErr,
       "is a link to '" + user.nowhere.string() + "', not a file" + left},
      {"a link to a FIFO", link(user.pipe), kKivoLinkNotFileErr,
       "is a link to '" + user.pipe.string() + "', not a file" + left},
      {"a link to /dev/null", link("/dev/null"), kKivoLinkNotFileErr, "is a link to '/dev/null', not a file" + left},
  };
}

// What may stand at a name the program reads instead of its file (a FIFO
// without a writer, a link to a device read without end, a folder), and the
// reason the read says.
struct NameNoFileToRead {
  const char* what;
  void (*make)(const std::filesystem::path& name);
  const char* reason;
};
inline std::vector<NameNoFileToRead> NamesNoFileToRead() {
  return {
      {"a FIFO without a writer", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "is a pipe or a socket, not a file"},
      {"a link to /dev/zero", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "is a device, not a file"},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       "is a folder, not a file"},
  };
}
