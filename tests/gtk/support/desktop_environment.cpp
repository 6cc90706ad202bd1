// A private desktop for the platform tests, set up before any test runs.
#include "tests/gtk/support/desktop_environment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/test_deadline.h"

namespace {

// Empty until TestDesktopRoot() succeeds; a failed mkdtemp leaves it so, and the next call tries
// again.
std::string gRoot;

// The stream is a temporary, closed at the end of its statement, so the text is on file before
// chmod sets the mode regardless of the umask.
void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path) << text;
  chmod(path.c_str(), mode);
}

class DesktopEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const std::string& root = TestDesktopRoot();
    std::filesystem::create_directories(root + "/data/applications");
    std::filesystem::create_directories(root + "/config");
    // Set before any test runs because GLib remembers its user folders once asked.
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("GIO_USE_VFS", "local", 1);
    // Kept outside the scratch folder, which TearDown removes, so later runs can reuse the plugin
    // scan.
    setenv("GST_REGISTRY", ZINT_BUILD_DIR "/gstreamer-registry.bin", 1);
    // The test application appends each argument it gets as one line.
    WriteFile(root + "/opener.sh",
              "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + root + "/opened.part\"; done\n"
              "mv \"" + root + "/opened.part\" \"" + root + "/opened\"\n",
              0755);
    // %f hands the script a local path, while the browser entry's %u hands it the URL.
    WriteFile(root + "/data/applications/kivo-test-opener.desktop",
              "[Desktop Entry]\nType=Application\nName=Kivo test opener\nExec=" + root +
                  "/opener.sh %f\nMimeType=text/plain;inode/directory;\nNoDisplay=true\n");
    WriteFile(root + "/data/applications/kivo-test-browser.desktop",
              "[Desktop Entry]\nType=Application\nName=Kivo test browser\nExec=" + root +
                  "/opener.sh %u\nMimeType=x-scheme-handler/kivotest;\nNoDisplay=true\n");
    WriteFile(root + "/config/mimeapps.list",
              "[Default Applications]\ntext/plain=kivo-test-opener.desktop\n"
              "inode/directory=kivo-test-opener.desktop\nx-scheme-handler/kivotest=kivo-test-browser.desktop\n");
  }

  void TearDown() override {
    // With an error code, a failed removal doesn't throw.
    std::error_code error;
    std::filesystem::remove_all(TestDesktopRoot(), error);
  }
};

// Registered during static initialisation, before main; GoogleTest owns and deletes the object.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new DesktopEnvironment);

}  // namespace

const std::string& TestDesktopRoot() {
  if (gRoot.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kivo-desktop-XXXXXX").string();
    // mkdtemp replaces the six X's in place, so pattern then holds the real name.
    if (mkdtemp(pattern.data())) gRoot = pattern;
  }
  return gRoot;
}

// The script renames its finished record into place, so no half-written one is read; a later
// launch replaces it. If the wait runs out, the text last read is returned, perhaps empty.
std::string WaitForOpened(int lines) {
  const std::string path = TestDesktopRoot() + "/opened";
  std::string text;
  WaitUntil([&] {
    std::ifstream file(path);
    if (!file) return false;
    std::stringstream s;
    s << file.rdbuf();
    text = s.str();
    // "/a\n/b\n" counts 2, enough for lines = 2.
    return std::count(text.begin(), text.end(), '\n') >= lines;
  }, 20);
  // Otherwise the next call would return this old record at once.
  std::filesystem::remove(path);
  return text;
}
