// Helpers shared by the fuzz harnesses: the layers started once, inputs as handles and as files.
#include "fuzz/support/fuzz_support.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/graphics/support/test_port.h"
#include "toolkit/base/memory.h"
#include "toolkit/graphics/graphics_hooks.h"
#include "toolkit/pictures/pictures.h"
#include "toolkit/text/fonts.h"
#include "toolkit/text/text.h"

namespace {

// A home and configuration folder of the harnesses' own, never the user's.
struct PrivateHome {
  PrivateHome() {
    const std::filesystem::path home = std::filesystem::path(ZINT_BUILD_DIR) / "fuzz-home";
    std::error_code ignored;
    std::filesystem::create_directories(home / ".config", ignored);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
  }
};

const PrivateHome gPrivateHome;

}  // namespace

// Fontconfig keeps the patterns of its first font match for the life of the
// process and frees none of them at exit: not a fault of a reader.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

void FuzzStartGraphics() {
  static bool started = false;
  if (started) {
    qd.thePort = nullptr;
    return;
  }
  started = true;
  InitGraphicsForTest();
  KivoSetFontsFolder(ZINT_APP_DIR "/Fonts");
  KivoInstallTextHooks();
  KivoInstallPictureHooks();
}

Handle FuzzHandle(const uint8_t* data, size_t size, OSType tag) {
  Handle h = NewHandle(static_cast<int32_t>(size), tag);
  if (h && size > 0) std::memcpy(*h, data, size);
  return h;
}

FuzzFile::FuzzFile(const uint8_t* data, size_t size) : fd_(memfd_create("fuzz-input", 0)) {
  if (fd_ < 0) return;
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd_, data + done, size - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  lseek(fd_, 0, SEEK_SET);
  path_ = "/proc/self/fd/" + std::to_string(fd_);
}

FuzzFile::~FuzzFile() {
  if (fd_ >= 0) close(fd_);
}

std::string FuzzScratchFolder(const char* name) {
  const std::filesystem::path folder =
      std::filesystem::path(ZINT_BUILD_DIR) / "fuzz-scratch" / (std::string(name) + "-" + std::to_string(getpid()));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder, ignored);
  return folder.string();
}
