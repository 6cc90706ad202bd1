// Fuzz harness of the start-up's reader of the records of files set aside (services/temporary_files.h).
//
// Input: the record's text after the path of a folder of the harness's own,
// which holds a file set aside with the record's letters, the file that took
// its name and a file of another name. Whatever the record says, the start
// puts back at most that one file, and the record goes.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "services/temporary_files.h"
#include "tests/support/file_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  const std::filesystem::path root = FuzzScratchFolder("set_aside_record");
  const std::filesystem::path records = root / "records", user = root / "user";
  std::error_code ignored;
  std::filesystem::create_directories(records, ignored);
  std::filesystem::create_directories(user, ignored);
  std::ofstream(user / ".score.png.replaced-abcdef", std::ios::binary) << "the user's";
  std::ofstream(user / "score.png", std::ios::binary) << "the scan";
  std::ofstream(user / "other.png", std::ios::binary) << "another";
  std::ofstream(records / "Replaced-abcdef", std::ios::binary)
      << user.string() << '/' << std::string(reinterpret_cast<const char*>(data), size);
  RemetFichiersMisDeCote(records.c_str());
  // The record goes; the other file stays; the user's file is back or still aside.
  if (std::filesystem::exists(records / "Replaced-abcdef")) std::abort();
  if (ReadFileText(user / "other.png") != "another") std::abort();
  const bool back = ReadFileText(user / "score.png") == "the user's";
  if (back == std::filesystem::exists(user / ".score.png.replaced-abcdef")) std::abort();
  if (!back && ReadFileText(user / "score.png") != "the scan") std::abort();
  std::filesystem::remove_all(root, ignored);
  return 0;
}
