// End to end under Xvfb: keys and clicks sent with xdotool to a native window arrive as the toolkit events the headless script gives.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/base/memory.h"
#include "toolkit/ui/events.h"
#include "toolkit/ui/headless_events.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const fs::path candidate = fs::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// A child process in a group of its own, stopped with its group at the end.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env, bool capture) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.emplace_back(*e);
    for (const std::string& e : env) envStrings.push_back(e);
    std::vector<char*> envp;
    for (const std::string& e : envStrings) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (capture && pipe(fds) == 0) {
      posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
      posix_spawn_file_actions_addclose(&actions, fds[0]);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    if (posix_spawn(&pid_, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (fds[1] >= 0) close(fds[1]);
    out_ = fds[0];
  }
  ~Child() { Stop(); }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }
  void Stop() {
    if (pid_ > 0) {
      kill(-pid_, SIGTERM);
      int status = 0;
      for (int i = 0; i < 50 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitpid(pid_, &status, WNOHANG) == 0) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, &status, 0);
      }
      pid_ = -1;
    }
    if (out_ >= 0) close(out_);
    out_ = -1;
  }
  // Waits for the child to end by itself; its status, -1 after the time.
  int Wait(int milliseconds) {
    for (int waited = 0; pid_ > 0 && waited < milliseconds; waited += 20) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  // The next line of the child's output, empty when none comes in time.
  std::string ReadLine(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (true) {
      const size_t nl = buffer_.find('\n');
      if (nl != std::string::npos) {
        std::string line = buffer_.substr(0, nl);
        buffer_.erase(0, nl + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || out_ < 0) return {};
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return {};
      char chunk[512];
      const ssize_t n = read(out_, chunk, sizeof chunk);
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

int RunTool(const std::vector<std::string>& args, const std::string& display) {
  Child c(args, {"DISPLAY=" + display}, false);
  if (!c.started()) return -1;
  return c.Wait(10000);
}

// An Xvfb of our own on the first free display number.
class Xvfb {
 public:
  Xvfb() {
    const std::string program = FindProgram("Xvfb");
    if (program.empty()) return;
    for (int n = 90 + getpid() % 50; n < 200 && !server_; ++n) {
      const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
      const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
      if (fs::exists(socket) || fs::exists(lock)) continue;
      auto server = std::make_unique<Child>(
          std::vector<std::string>{program, ":" + std::to_string(n), "-screen", "0", "800x600x24", "-nolisten", "tcp"},
          std::vector<std::string>{}, false);
      for (int i = 0; i < 100 && !fs::exists(socket); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (fs::exists(socket)) {
        server_ = std::move(server);
        display_ = ":" + std::to_string(n);
      }
    }
  }
  bool ok() const { return server_ != nullptr; }
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};

std::string Format(const EventRecord& e, uint64_t message) {
  char line[96];
  std::snprintf(line, sizeof line, "%u %llx %d %d %x", e.what, static_cast<unsigned long long>(message), e.where.h,
                e.where.v, e.modifiers);
  return line;
}

// What the headless backend gives for the same input.
std::vector<std::string> HeadlessLines() {
  KivoHeadlessSession session;
  void* window = reinterpret_cast<void*>(uintptr_t{0x1234});
  session.play({KivoStep::Move(150, 150), KivoStep::Down(150, 150, 0, window), KivoStep::Up(150, 150, 0, window)});
  session.play(KivoStep::Key(kVKLeft, kKeyCharLeft));
  session.play(KivoStep::Key(kVKA, 'a'));
  session.play({KivoStep::Modifiers(KivoModCommand), KivoStep::KeyDown(kVKQ, 'q', KivoModCommand)});
  std::vector<std::string> lines;
  for (int i = 0; i < 40; ++i) {
    EventRecord e;
    if (!GetNextEvent(everyEvent, &e) || e.what == osEvt) continue;
    uint64_t message = e.message;
    if (e.what == kHighLevelEvent) {
      Handle h = reinterpret_cast<Handle>(static_cast<uintptr_t>(e.message));
      uint32_t code = 0;
      std::memcpy(&code, *h, 4);
      DisposeHandle(h);
      message = code;
    }
    lines.push_back(Format(e, message));
  }
  return lines;
}

TEST(XvfbEvents, XdotoolInputArrivesAsTheHeadlessScriptsEvents) {
  const std::string xdotool = FindProgram("xdotool");
  if (xdotool.empty()) GTEST_SKIP() << "xdotool is missing";
  Xvfb server;
  if (!server.ok()) GTEST_SKIP() << "Xvfb is missing or cannot start";
  Child probe({ZINT_EVENT_PROBE}, {"DISPLAY=" + server.display(), "GDK_BACKEND=x11", "NO_AT_BRIDGE=1"}, true);
  ASSERT_TRUE(probe.started());
  std::string ready;  // the toolkit's own messages come first
  for (ready = probe.ReadLine(15000); !ready.empty() && ready.rfind("READY ", 0) != 0; ready = probe.ReadLine(15000)) {
  }
  ASSERT_EQ(ready.rfind("READY ", 0), 0u) << "the probe window did not come up";
  const std::string window = ready.substr(6);

  ASSERT_EQ(RunTool({xdotool, "mousemove", "150", "150"}, server.display()), 0);
  RunTool({xdotool, "windowfocus", window}, server.display());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_EQ(RunTool({xdotool, "click", "1"}, server.display()), 0);
  ASSERT_EQ(RunTool({xdotool, "key", "Left"}, server.display()), 0);
  ASSERT_EQ(RunTool({xdotool, "key", "a"}, server.display()), 0);
  ASSERT_EQ(RunTool({xdotool, "key", "ctrl+q"}, server.display()), 0);

  std::vector<std::string> lines;
  for (std::string line = probe.ReadLine(10000); !line.empty(); line = probe.ReadLine(10000)) {
    if (line[0] < '0' || line[0] > '9') continue;  // not an event
    lines.push_back(line);
    if (line.rfind("23 ", 0) == 0) break;
  }
  EXPECT_EQ(probe.Wait(10000), 0) << "the quit request ends the probe";
  const std::vector<std::string> expected = HeadlessLines();
  ASSERT_EQ(expected.size(), 7u) << "down, up, Left down and up, a down and up, the quit request";
  EXPECT_EQ(lines, expected);
}

}  // namespace
