// Test helper: the ZInT processes a test started, found by their program and the test's configuration folder (the dispatcher starts them outside the test's process group).
#pragma once

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

// The running processes of `program` whose environment names `config` as
// XDG_CONFIG_HOME.
inline std::vector<pid_t> ProgramProcesses(const std::filesystem::path& program, const std::filesystem::path& config) {
  std::error_code error;
  const std::filesystem::path wanted = std::filesystem::canonical(program, error);
  const std::string variable = "XDG_CONFIG_HOME=" + config.string();
  std::vector<pid_t> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code gone;
    if (std::filesystem::read_symlink(entry.path() / "exe", gone) != wanted || gone) continue;
    std::ifstream in(entry.path() / "environ", std::ios::binary);
    const std::string environment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t start = 0;
    for (size_t end; (end = environment.find('\0', start)) != std::string::npos; start = end + 1) {
      if (environment.compare(start, end - start, variable) == 0) {
        found.push_back(static_cast<pid_t>(std::stoi(name)));
        break;
      }
    }
  }
  return found;
}

// Waits (by the clock, at most `milliseconds`) until exactly `count` such
// processes run; the ones that run then.
inline std::vector<pid_t> WaitForProgramProcesses(const std::filesystem::path& program,
                                                   const std::filesystem::path& config, size_t count,
                                                   int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  std::vector<pid_t> found = ProgramProcesses(program, config);
  while (found.size() != count && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    found = ProgramProcesses(program, config);
  }
  return found;
}

// Ends every such process still running at the end of a test.
class ProgramProcessesReaper {
 public:
  ProgramProcessesReaper(std::filesystem::path program, std::filesystem::path config)
      : program_(std::move(program)), config_(std::move(config)) {}
  ~ProgramProcessesReaper() {
    for (pid_t pid : ProgramProcesses(program_, config_)) kill(pid, SIGKILL);
  }
  ProgramProcessesReaper(const ProgramProcessesReaper&) = delete;
  ProgramProcessesReaper& operator=(const ProgramProcessesReaper&) = delete;

 private:
  std::filesystem::path program_, config_;
};
