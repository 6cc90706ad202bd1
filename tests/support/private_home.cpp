// Every test binary runs with a home, a configuration folder and a temporary
// folder of its own in the build tree, so that nothing a test does (the log
// file among others) reaches the real user's folders or the system's
// temporary folder. Tests that need a fresh folder still set their own.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct PrivateHome {
  PrivateHome() {
    const std::filesystem::path home = std::filesystem::path(ZINT_BUILD_DIR) / "test-home";
    std::error_code ignored;
    std::filesystem::create_directories(home / ".config", ignored);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    // Temporary folders of the tests stay in the build tree too.
    std::filesystem::create_directories(home / "tmp", ignored);
    setenv("TMPDIR", (home / "tmp").c_str(), 1);
  }
};

const PrivateHome gPrivateHome;

}  // namespace
