// Test helper: a folder of the user's holding files and folders named as the program's own in its temporary folder, for a temporary folder that is a link to it (scratch space moved to another disk).
#pragma once

#include <filesystem>

#include "tests/support/folder_contents.h"

// A folder "Scan" holding files (where earlier versions judged scans), a
// folder named as a scan folder holding a file, files named as a temporary
// file, as records of a file set aside and of a partial file, and as the
// scanner program's scan and journal, and a file of the user's among them.
inline void WriteUsersScratchFolder(const std::filesystem::path& folder) {
  WriteFileText(folder / "Scan/page-1.png", "the user's scan");
  WriteFileText(folder / "Scan/notes.txt", "the user's");
  WriteFileText(folder / "Scan-abc123/page-2.png", "the user's, in a folder of a scan folder's name");
  WriteFileText(folder / "Zint7.tmp", "the user's, of a temporary file's name");
  WriteFileText(folder / "Replaced-Ab12Cd", "the user's, of a record's name");
  WriteFileText(folder / "Partial-Ab12Cd", "the user's, of a record's name");
  WriteFileText(folder / "VelmarScanFile.tmp", "the user's, of the scan's name");
  WriteFileText(folder / "VelmarScanFile.png", "the user's, of the scanner program's scan's name");
  WriteFileText(folder / "Rexton.log", "the user's, of the scanner program's journal's name");
  WriteFileText(folder / "notes.txt", "the user's");
}
