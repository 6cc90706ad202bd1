// The recognise program's batches: files shared out to worker processes give the lines and music files of one process, in input order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tests/tools/support/run_program.h"

namespace fs = std::filesystem;

namespace {

std::string Page(const std::string& name) { return std::string(ZINT_TEST_DATA) + "/recognition/" + name; }

// The program's own lines (files, pages, results), without their times.
std::string Lines(const std::string& said) {
  // Keeps only whole lines that match one of the program's own forms, so other output can't upset
  // the comparison between runs.
  std::istringstream in(said);
  std::string line, kept;
  const std::regex ours("^(/.*: [0-9]+ pages?|  page [0-9]+: .*|  (written|FAILED).*|.*: FAILED, .*)$");
  while (std::getline(in, line)) {
    if (!std::regex_match(line, ours)) continue;
    // Cuts from "; load" or ": conversion" to the end of the line, since the times there differ
    // from run to run: "page 1: ok; load 12 ms" would be kept as "page 1: ok".
    line = std::regex_replace(line, std::regex("(; load|: conversion) .*$"), "");
    kept += line + "\n";
  }
  return kept;
}

// The file's bytes with the quoted value after DureeTraitement dropped: it is a time, which
// differs even between runs that read the same music.
std::string Content(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(in), {});
  return std::regex_replace(text, std::regex("DureeTraitement \"[^\"]*\""), "DureeTraitement");
}

TEST(RecogniseBatch, WorkersGiveTheLinesAndFilesOfOneProcessInInputOrder) {
  TempFolder folder;
  // A missing file in the middle fails alone; the files after it still go.
  const std::vector<std::string> files = {Page("staff-anna-beam.png"), folder.file("none.png"),
                                          Page("staff-banzai-beams.png"), Page("staff-anna-beam.png")};
  std::string lines[2];
  const char* const jobs[2] = {"1", "3"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(jobs[k]);
    // Each worker count writes into its own folder, "1" or "3", so both sets of files are still
    // there to compare at the end.
    const fs::path out = folder.path() / jobs[k];
    fs::create_directories(out);
    std::vector<std::string> arguments = {ZINT_RECOGNISE, "-j", jobs[k], "-o", out.string()};
    arguments.insert(arguments.end(), files.begin(), files.end());
    int status = -1;
    const std::string said = RunProgram(arguments, &status);
    // The missing file alone makes the status 1, though the other pages are written.
    EXPECT_EQ(status, 1) << said;
    lines[k] = Lines(said);
    EXPECT_TRUE(fs::exists(out / "staff-anna-beam.msf"));
    EXPECT_TRUE(fs::exists(out / "staff-banzai-beams.msf"));
  }
  EXPECT_EQ(lines[0], lines[1]);
  const size_t anna = lines[1].find("staff-anna-beam.png: 1 page");
  const size_t banzai = lines[1].find("staff-banzai-beams.png: 1 page");
  // These must stop the test: with anna at npos, anna + 1 below would wrap to 0 and search from
  // the start.
  ASSERT_NE(anna, std::string::npos) << lines[1];
  ASSERT_NE(banzai, std::string::npos) << lines[1];
  EXPECT_LT(anna, banzai);
  // The first match is at anna, so searching from one character further finds only the page's
  // second entry, given last.
  EXPECT_NE(lines[1].find("staff-anna-beam.png: 1 page", anna + 1), std::string::npos) << "the file given twice";
  for (const char* name : {"staff-anna-beam.msf", "staff-banzai-beams.msf"})
    EXPECT_EQ(Content(folder.path() / "1" / name), Content(folder.path() / "3" / name)) << name;
}

TEST(RecogniseBatch, RefusesAWorkerCountThatIsNotANumber) {
  for (const char* count : {"0", "x", "-2"}) {
    int status = -1;
    RunProgram({ZINT_RECOGNISE, "-j", count, Page("staff-anna-beam.png")}, &status);
    // Status 2 is a refused command line, unlike the 1 of a file that fails.
    EXPECT_EQ(status, 2) << count;
  }
}

}  // namespace
