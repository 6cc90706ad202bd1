// The error message alert and the log file "LogKivo.txt".
#include "toolkit/base/error_message.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/error_capture.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Log, AppendsNumberedTimeStampedLines) {
  TempHome home;
  SystemDependantLog("first %d", 1);
  SystemDependantLog("%s", "100% sure, %s stays as written");
  const auto lines = ReadLines(home.preferences() / "LogKivo.txt");
  ASSERT_EQ(lines.size(), 2u);
  // Day and month without leading zeros, time fields with two digits.
  const std::regex format(R"((\d+) ([1-9]|[12]\d|3[01])/([1-9]|1[0-2])/(\d{4}) \d\d:\d\d:\d\d (.*))");
  std::smatch first, second;
  ASSERT_TRUE(std::regex_match(lines[0], first, format)) << lines[0];
  ASSERT_TRUE(std::regex_match(lines[1], second, format)) << lines[1];
  EXPECT_EQ(std::stoi(second[1]), std::stoi(first[1]) + 1);
  EXPECT_EQ(first[5], "first 1");
  EXPECT_EQ(second[5], "100% sure, %s stays as written");
}

TEST(Log, LongTextIsCutAt1023Characters) {
  TempHome home;
  SystemDependantLog("%s", std::string(3000, 'a').c_str());
  const auto lines = ReadLines(home.preferences() / "LogKivo.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(std::string(1023, 'a')), std::string::npos);
  EXPECT_EQ(lines[0].find(std::string(1024, 'a')), std::string::npos);
}

TEST(Log, MissingPreferencesFolderWritesNothingAndReturns) {
  TempHome home;
  setenv("XDG_CONFIG_HOME", (home.home() / "no" / "such" / "folder").c_str(), 1);
  SystemDependantLog("lost");
  EXPECT_FALSE(std::filesystem::exists(home.home() / "no"));
}

TEST(Log, PreferencesFolderFallsBackToHomeConfig) {
  TempHome home;
  setenv("XDG_CONFIG_HOME", "", 1);
  std::filesystem::create_directories(home.home() / ".config");
  SystemDependantLog("here");
  EXPECT_EQ(ReadLines(home.home() / ".config" / "LogKivo.txt").size(), 1u);
}

TEST(ErrorMessage, FormatsAndShowsTheText) {
  ErrorCapture errors;
  KivoErrorMessage("Can't set %s path : err %d", "output", -43);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "Can't set output path : err -43");
}

TEST(ErrorMessage, LongTextIsCutAt8191Characters) {
  ErrorCapture errors;
  KivoErrorMessage("%s", std::string(10000, 'x').c_str());
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0].size(), 8191u);
}

int gNestedCalls = 0;
void RaisesAnotherWhileShowing(const char*) {
  ++gNestedCalls;
  KivoErrorMessage("raised while the alert is up");
}

TEST(ErrorMessage, MessageRaisedWhileOneIsShowingIsDropped) {
  gNestedCalls = 0;
  KivoFatalAlertProc previous = KivoSetFatalAlertProc(RaisesAnotherWhileShowing);
  KivoErrorMessage("first");
  EXPECT_EQ(gNestedCalls, 1);
  // Once the alert is answered, the next message shows again.
  KivoErrorMessage("second");
  EXPECT_EQ(gNestedCalls, 2);
  KivoSetFatalAlertProc(previous);
}

TEST(ErrorMessage, WithoutAWindowTheTextGoesToStandardErrorAndTheLog) {
  TempHome home;
  testing::internal::CaptureStderr();
  KivoErrorMessage("DisposeOffscreen:not found");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("The program has encountered an error:"), std::string::npos);
  EXPECT_NE(err.find("DisposeOffscreen:not found"), std::string::npos);
  const auto lines = ReadLines(home.preferences() / "LogKivo.txt");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("DisposeOffscreen:not found"), std::string::npos);
}

}  // namespace
