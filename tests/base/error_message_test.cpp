// The error message alert and the log file "LogKivo.txt".
#include "toolkit/base/error_message.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/error_capture.h"
#include "tests/support/step_watch.h"
#include "tests/support/temp_folder.h"

namespace {

// A file that cannot be opened gives an empty list, so a missing log shows up in the callers' line
// counts.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Log, AppendsNumberedTimeStampedLines) {
  TempHome home;
  SystemDependantLog("first %d", 1);
  // The percent signs stand in an argument, not in the format. They must reach the file unchanged,
  // which fails if the finished text is formatted a second time.
  SystemDependantLog("%s", "100% sure, %s stays as written");
  const auto lines = ReadLines(home.preferences() / "LogKivo.txt");
  ASSERT_EQ(lines.size(), 2u);
  // Day and month without leading zeros, time fields with two digits.
  const std::regex format(R"((\d+) ([1-9]|[12]\d|3[01])/([1-9]|1[0-2])/(\d{4}) \d\d:\d\d:\d\d (.*))");
  // The groups are the line number, day, month, year and text, so the text is group 5; the time is
  // matched but not captured.
  std::smatch first, second;
  ASSERT_TRUE(std::regex_match(lines[0], first, format)) << lines[0];
  ASSERT_TRUE(std::regex_match(lines[1], second, format)) << lines[1];
  // The two numbers are compared with each other and not with fixed values, so the test does not
  // depend on where the count stands when it starts.
  EXPECT_EQ(std::stoi(second[1]), std::stoi(first[1]) + 1);
  EXPECT_EQ(first[5], "first 1");
  EXPECT_EQ(second[5], "100% sure, %s stays as written");
}

TEST(Log, LongTextIsCutAt1023Characters) {
  TempHome home;
  SystemDependantLog("%s", std::string(3000, 'a').c_str());
  const auto lines = ReadLines(home.preferences() / "LogKivo.txt");
  ASSERT_EQ(lines.size(), 1u);
  // Finding 1023 letters in a row but not 1024 pins the cut exactly. A search is used because the
  // line begins with its number and time.
  EXPECT_NE(lines[0].find(std::string(1023, 'a')), std::string::npos);
  EXPECT_EQ(lines[0].find(std::string(1024, 'a')), std::string::npos);
}

TEST(Log, MissingPreferencesFolderWritesNothingAndReturns) {
  TempHome home;
  // Set after TempHome has prepared its folders, this points the log at a path that does not
  // exist. The check below shows that logging does not create it.
  setenv("XDG_CONFIG_HOME", (home.home() / "no" / "such" / "folder").c_str(), 1);
  SystemDependantLog("lost");
  EXPECT_FALSE(std::filesystem::exists(home.home() / "no"));
}

TEST(Log, PreferencesFolderFallsBackToHomeConfig) {
  TempHome home;
  // An empty variable counts as no setting, and the log goes to ".config" under the home folder.
  setenv("XDG_CONFIG_HOME", "", 1);
  std::filesystem::create_directories(home.home() / ".config");
  SystemDependantLog("here");
  EXPECT_EQ(ReadLines(home.home() / ".config" / "LogKivo.txt").size(), 1u);
}

// A log file whose name stands for no regular file takes no line, and no
// line waits: a FIFO without a reader (whose open for writing waited for
// ever, and with it every log line), a link to /dev/null, a folder. The
// name is left as it stands. (Each line is held to a few seconds.)
TEST(Log, ALogNameThatIsNoFileTakesNoLineAndNothingWaits) {
  TempHome home;
  const std::filesystem::path log = home.preferences() / "LogKivo.txt";
  // Each case pairs a way to make the name with the file type it must still have after the log
  // call. The lambdas capture nothing, so they convert to plain function pointers.
  const struct {
    const char* what;
    void (*make)(const std::filesystem::path&);
    std::filesystem::file_type type;
  } cases[] = {
      {"a FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       std::filesystem::file_type::fifo},
      {"a link to /dev/null", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/null", p); },
       std::filesystem::file_type::symlink},
      {"a folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       std::filesystem::file_type::directory},
  };
  StepWatch watch(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An ASSERT inside the lambda only returns from the lambda. The wrapper is what ends the test
    // when the name could not be made.
    ASSERT_NO_FATAL_FAILURE(c.make(log));
    watch.Step(std::string("a log line into ") + c.what);
    SystemDependantLog("a line for %s", c.what);
    watch.Step("after");
    // symlink_status looks at the name itself and does not follow it, so the link is seen as a
    // link and not as the device it points to.
    EXPECT_EQ(std::filesystem::symlink_status(log).type(), c.type);
    // This clears the name for the next case; for the link it removes the link and not its target.
    std::filesystem::remove_all(log);
  }
  // With the name free again, the next line creates an ordinary file. Its single line also shows
  // that none of the earlier ones was kept and written later.
  SystemDependantLog("a line into a file");
  EXPECT_EQ(ReadLines(log).size(), 1u);
}

TEST(ErrorMessage, FormatsAndShowsTheText) {
  ErrorCapture errors;
  KivoErrorMessage("Can't set %s path : err %d", "output", -43);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "Can't set output path : err -43");
}

// The alert's limit is separate from the log's and larger: 10000 characters come out as 8191,
// where a log text ends at 1023.
TEST(ErrorMessage, LongTextIsCutAt8191Characters) {
  ErrorCapture errors;
  KivoErrorMessage("%s", std::string(10000, 'x').c_str());
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0].size(), 8191u);
}

int gNestedCalls = 0;
// Installed as the alert procedure, this runs while KivoErrorMessage is still showing a message
// and raises another from inside it. Were the inner message not dropped, it would call this
// procedure again without end.
void RaisesAnotherWhileShowing(const char*) {
  ++gNestedCalls;
  KivoErrorMessage("raised while the alert is up");
}

TEST(ErrorMessage, MessageRaisedWhileOneIsShowingIsDropped) {
  // The counter is global and outlives the test, so it is reset in case the test runs more than
  // once in a process.
  gNestedCalls = 0;
  KivoFatalAlertProc previous = KivoSetFatalAlertProc(RaisesAnotherWhileShowing);
  KivoErrorMessage("first");
  // One call means the outer message was shown and the inner one was not.
  EXPECT_EQ(gNestedCalls, 1);
  // Once the alert is answered, the next message shows again.
  KivoErrorMessage("second");
  // The count goes up by exactly one more, so the block on nested messages is lifted once the
  // first alert returns and still holds during the second.
  EXPECT_EQ(gNestedCalls, 2);
  // The procedure is global state as well; putting the previous one back keeps this test's
  // callback out of later tests.
  KivoSetFatalAlertProc(previous);
}

TEST(ErrorMessage, WithoutAWindowTheTextGoesToStandardErrorAndTheLog) {
  // The message is logged as well as printed, so the log is directed to a temporary home, where
  // the file can be expected to hold this one line.
  TempHome home;
  // Capturing has to begin before the message is raised, or its text would go to the real standard
  // error.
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
