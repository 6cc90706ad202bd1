// Documents, URLs and folders open in the desktop's default applications
// with the path handed over whole: no shell ever reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <gio/gio.h>

#include <filesystem>
#include <fstream>

#include "tests/gtk/support/desktop_environment.h"
#include "toolkit/base/system_services.h"
#include "toolkit/gtk/platform_services.h"

namespace {

// Opens documents, URLs and folders through the desktop's default handlers and compares what
// arrived with what was sent. WaitForOpened returns the opened items, one to a line, and each wait
// sees just the latest request. The platform services are installed before each test and taken out
// after it, because the open calls depend on them.
class DesktopLaunchTest : public ::testing::Test {
 protected:
  void SetUp() override { KivoInstallPlatformServices(); }
  void TearDown() override { KivoSetPlatformServices(nullptr); }
};

TEST_F(DesktopLaunchTest, DocumentPathWithShellCharactersArrivesWhole) {
  const std::string& root = TestDesktopRoot();
  // Quotes, a variable, backticks and a command substitution: a shell would change the path or run
  // one of the touch commands.
  const std::string path = root + "/it's $HOME `touch pwned` \"q\" $(touch pwned2).txt";
  std::ofstream(path) << "text\n";
  char previous[1024];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  // A touch run by a shell would create its file in the current folder, so that folder is made the
  // one checked below. The old folder is put back at the end because it belongs to the whole
  // process.
  ASSERT_EQ(chdir(root.c_str()), 0);
  EXPECT_EQ(SystemDependantOpenDocument(path.c_str()), 0);
  EXPECT_EQ(WaitForOpened(1), path + "\n");
  EXPECT_FALSE(std::filesystem::exists(root + "/pwned"));
  EXPECT_FALSE(std::filesystem::exists(root + "/pwned2"));

  // A relative path is taken in the current folder.
  std::ofstream(root + "/notes.txt") << "x";
  EXPECT_EQ(SystemDependantOpenDocument("notes.txt"), 0);
  EXPECT_EQ(WaitForOpened(1), root + "/notes.txt\n");
  ASSERT_EQ(chdir(previous), 0);
}

TEST_F(DesktopLaunchTest, URLGoesToItsSchemeHandler) {
  const char* url = "kivotest://host/page?a=1&b='x'";
  // Success is 1 for a URL but 0 for a document; the two calls must not be tested alike.
  EXPECT_EQ(SystemDependantOpenURL(url), 1);
  EXPECT_EQ(WaitForOpened(1), std::string(url) + "\n");
  // Three refusals: text without a scheme, a scheme that no program handles, and bytes that are
  // not valid UTF-8.
  EXPECT_EQ(SystemDependantOpenURL("no scheme at all"), 0);
  EXPECT_EQ(SystemDependantOpenURL("kivonohandler://x"), 0);
  EXPECT_EQ(SystemDependantOpenURL("kivotest://\xFF"), 0);  // not UTF-8
}

// A file that no program of the desktop opens is told apart from a start
// that failed.
TEST_F(DesktopLaunchTest, AFileNoProgramOpensIsToldApart) {
  const std::string path = TestDesktopRoot() + "/data.kivonone";
  // The length is given because the first byte is 0, at which a plain C string would end.
  std::ofstream(path, std::ios::binary) << std::string("\x00\x01\x02\xFF", 4);
  // Asks the desktop for a handler of these same bytes first: where one exists, the expected
  // answer cannot occur and the test is skipped.
  gchar* type = g_content_type_guess(path.c_str(), reinterpret_cast<const guchar*>("\x00\x01\x02\xFF"), 4, nullptr);
  GAppInfo* handler = g_app_info_get_default_for_type(type, FALSE);
  g_free(type);
  if (handler) {
    g_object_unref(handler);
    GTEST_SKIP() << "this system opens any file";
  }
  EXPECT_EQ(SystemDependantOpenDocument(path.c_str()), kKivoNoApplication);
  EXPECT_EQ(SystemDependantOpenDocument((TestDesktopRoot() + "/missing.txt").c_str()), -1) << "a failure stays -1";
}

TEST_F(DesktopLaunchTest, ShowInFolderOpensTheHoldingFolder) {
  const std::string folder = TestDesktopRoot() + "/sub folder";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/page.bmp") << "x";
  EXPECT_EQ(KivoGioShowInFolder((folder + "/page.bmp").c_str()), 1);
  EXPECT_EQ(WaitForOpened(1), folder + "\n");
  // The same request through the general call, which has to reach the same folder as the direct
  // one.
  EXPECT_EQ(KivoShowInFolder((folder + "/page.bmp").c_str()), 1);
  EXPECT_EQ(WaitForOpened(1), folder + "\n");
}

}  // namespace
