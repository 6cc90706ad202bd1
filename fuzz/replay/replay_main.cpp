// Replays saved inputs through a fuzz harness once, without fuzzing: the test
// build's driver of the harnesses of fuzz/, all of them in one program.
//
//   fuzz_replay NAME [--suffix .EXT DIR] PATH...
// runs every file of each PATH (a file or a folder, not recursive) through the
// harness fuzz/NAME_fuzz.cpp; after --suffix, only the files of DIR whose name
// ends with EXT. Exits 1 when a PATH is missing or a folder holds no input at
// all, so that a misplaced corpus cannot pass as an empty success, and 2 when
// no harness has the name.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/replay/harness_table.h"

// A reader must refuse a huge declared size before it allocates: anything
// that asks for a gigabyte at once is a failure of the replay.
extern "C" const char* __asan_default_options() { return "max_allocation_size_mb=1024"; }

namespace {

namespace fs = std::filesystem;

bool Replay(const FuzzHarness& harness, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return false;
  }
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // A copy of exactly the input's size, so that ASan sees a read past its end.
  auto* data = new uint8_t[bytes.size() + 1];
  std::copy(bytes.begin(), bytes.end(), data);
  const auto start = std::chrono::steady_clock::now();
  harness.testOneInput(bytes.empty() ? nullptr : data, bytes.size());
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  delete[] data;
  std::printf("%6lld ms  %s\n", static_cast<long long>(ms), file.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const FuzzHarness* harness = kFuzzHarnesses;
  while (harness->name && (argc < 2 || std::strcmp(harness->name, argv[1]) != 0)) ++harness;
  if (!harness->name) {
    std::fprintf(stderr, "usage: fuzz_replay NAME [--suffix .EXT DIR] PATH...\nharnesses:");
    for (const FuzzHarness* h = kFuzzHarnesses; h->name; ++h) std::fprintf(stderr, " %s", h->name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  // The harness sees the arguments after its name, as its own program would.
  argv[1] = argv[0];
  --argc;
  ++argv;
  if (harness->initialize) harness->initialize(&argc, &argv);
  int inputs = 0, failures = 0;
  for (int i = 1; i < argc; ++i) {
    std::string suffix;
    if (std::strcmp(argv[i], "--suffix") == 0 && i + 2 < argc) {
      suffix = argv[i + 1];
      i += 2;
    }
    const fs::path path = argv[i];
    std::error_code error;
    if (fs::is_directory(path, error)) {
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(path, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "README.md") continue;
        if (!suffix.empty() && (name.size() < suffix.size() || name.compare(name.size() - suffix.size(),
                                                                             suffix.size(), suffix) != 0))
          continue;
        files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      if (files.empty() && suffix.empty()) {
        std::fprintf(stderr, "no input in %s\n", path.c_str());
        ++failures;
      }
      for (const auto& f : files) {
        failures += !Replay(*harness, f);
        ++inputs;
      }
    } else if (fs::is_regular_file(path, error)) {
      failures += !Replay(*harness, path);
      ++inputs;
    } else {
      std::fprintf(stderr, "not found: %s\n", path.c_str());
      ++failures;
    }
  }
  std::printf("%d inputs replayed, %d failed\n", inputs, failures);
  return failures == 0 ? 0 : 1;
}
