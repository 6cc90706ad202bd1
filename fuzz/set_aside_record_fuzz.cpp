// Fuzz harness of the start-up's reader of the records of files set aside (services/temporary_files.h).
//
// Input: the record's text after the path of a folder of the harness's own,
// which holds a file set aside with the record's letters, the file that took
// its name and a file of another name. Whatever the record says, the start
// moves at most that one file: back over the file that took its name, or
// beside it under a name the user sees, and the record goes; or the record
// does not read as one of the program's, and it stays with nothing moved.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "services/error_reporting.h"
#include "services/temporary_files.h"
#include "tests/support/file_text.h"

namespace {

void Silence(const char*) {}

}  // namespace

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
  const AfficheErreurProc before = DefinitProcAfficheErreur(Silence);
  SignaleFichiersNonRemis();
  DefinitProcAfficheErreur(before);
  // The record goes, and the user's folder is as it was, or the user's file
  // is back over the scan, or beside it as "score (earlier).png"; or the
  // record stays as it was, and so does the user's folder.
  const bool kept = std::filesystem::exists(records / "Replaced-abcdef");
  if (kept && ReadFileText(records / "Replaced-abcdef") !=
                  user.string() + '/' + std::string(reinterpret_cast<const char*>(data), size))
    std::abort();
  std::map<std::string, std::string> folder;
  for (const auto& entry : std::filesystem::directory_iterator(user))
    folder[entry.path().filename()] = ReadFileText(entry.path());
  using Folder = std::map<std::string, std::string>;
  const Folder asItWas{{".score.png.replaced-abcdef", "the user's"}, {"score.png", "the scan"}, {"other.png", "another"}};
  const Folder back{{"score.png", "the user's"}, {"other.png", "another"}};
  const Folder beside{{"score (earlier).png", "the user's"}, {"score.png", "the scan"}, {"other.png", "another"}};
  if (folder != asItWas && (kept || (folder != back && folder != beside))) std::abort();
  std::filesystem::remove_all(root, ignored);
  return 0;
}
