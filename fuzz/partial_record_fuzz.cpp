// Fuzz harness of the start-up's reader of the records of partial files (services/partial_files.h).
//
// Input: the record's text after the path of a folder of the harness's own,
// which holds a partial file with the record's letters, a file of the
// user's with them too, and other files of the user's. Whatever the record
// says, the start removes at most one file, one whose name ends with
// ".partial-" and the record's letters, and the record goes; or the record
// does not read as one of the program's, and it stays with nothing removed.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "services/partial_files.h"
#include "tests/support/folder_contents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  const std::filesystem::path root = FuzzScratchFolder("partial_record");
  const std::filesystem::path records = root / "records", user = root / "user";
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  WriteFileText(user / "score.png.partial-abcdef", "a scan, half written");
  WriteFileText(user / "x.partial-abcdef", "the user's");
  WriteFileText(user / "score.png", "the user's");
  WriteFileText(user / "other.partial-zzzzzz", "another");
  WriteFileText(root / "outside.partial-abcdef", "the user's");
  const std::string text = user.string() + '/' + std::string(reinterpret_cast<const char*>(data), size);
  WriteFileText(records / "Partial-abcdef", text);
  const FolderContents before = ContentsOf(root);
  PurgeFichiersPartiels(records.c_str());
  const FolderContents after = ContentsOf(root);
  // What went: nothing but the record, or the record and at most one file of
  // the record's letters; everything else as it was.
  const bool kept = after.count("records/Partial-abcdef") == 1;
  int gone = 0;
  const std::string end = ".partial-abcdef";
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    if (it != after.end()) {
      if (it->second != bytes) std::abort();
    } else if (name != "records/Partial-abcdef") {
      if (kept || bytes == "<folder>" || name.size() < end.size() ||
          name.compare(name.size() - end.size(), end.size(), end) != 0)
        std::abort();
      ++gone;
    }
  }
  for (const auto& entry : after)
    if (!before.count(entry.first)) std::abort();
  if (gone > 1) std::abort();
  std::filesystem::remove_all(root, ignored);
  return 0;
}
