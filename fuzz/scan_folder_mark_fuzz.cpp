// Fuzz harness of the start-up's reader of the marks of scan folders (services/scan_folders.h).
//
// Input: the mark's text after its first line (the folder's own, as the
// program writes it), in a scan folder a stopped run left, which holds the
// scan and a file of the user's, in a temporary folder holding files of the
// user's, and the files of the scanner program's folder. Whatever the mark
// says, the start touches nothing outside that folder, and in it removes the
// mark and at most as many plain files as a folder is made for; or the mark
// does not read as the program's, and everything stays as it was.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/support/fuzz_support.h"
#include "services/scan_folders.h"
#include "tests/support/folder_contents.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 12) return 0;
  const std::filesystem::path root = FuzzScratchFolder("scan_folder_mark");
  const std::filesystem::path temporary = root / "Temporary";
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  std::filesystem::create_directories(temporary, ignored);
  WriteFileText(temporary / "page-1.png", "the user's");
  WriteFileText(root / "page-1.png", "the user's");
  DossierScan scan;
  if (!CreeDossierScan(temporary.c_str(), "page-1.png", &scan)) std::abort();
  const std::filesystem::path folder = scan.chemin;
  WriteFileText(folder / "page-1.png", "a scan");
  WriteFileText(folder / "notes.txt", "the user's");
  for (const char* name : {"VelmarScanFile.tmp", "Rexton.log", "VelmarScanFile.png", "VelmarScanFile.jpeg"})
    WriteFileText(folder / name, "the program's");
  close(scan.fd);  // the run stopped
  const std::string own = ReadFileText(folder / ".zint-scan");
  const std::string mark = own.substr(0, own.find('\n') + 1) + std::string(reinterpret_cast<const char*>(data), size);
  WriteFileText(folder / ".zint-scan", mark);
  const FolderContents before = ContentsOf(root);
  PurgeDossiersScan(temporary.c_str());
  const FolderContents after = ContentsOf(root);
  const std::string inside = std::filesystem::relative(folder, root).string() + "/";
  int gone = 0;
  bool markGone = false;
  for (const auto& [name, bytes] : before) {
    const auto it = after.find(name);
    if (it != after.end()) {
      if (it->second != bytes) std::abort();
      continue;
    }
    // Only from within the scan folder: the mark, and the plain files it names.
    if (name.rfind(inside, 0) != 0 || bytes == "<folder>") std::abort();
    if (name == inside + ".zint-scan") markGone = true;
    else ++gone;
  }
  for (const auto& entry : after)
    if (!before.count(entry.first)) std::abort();
  if (gone > kNomsDossierScan || (gone > 0 && !markGone)) std::abort();
  std::filesystem::remove_all(root, ignored);
  return 0;
}
