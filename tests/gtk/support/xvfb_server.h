// Test helper: child processes in groups of their own, and an Xvfb server on a free display for the test's life.
//
// Waits for a child's line or its end, for a tool and for the server run
// until the event comes, bounded only by the test's one overall bound
// (tests/support/test_deadline.h); a wait given milliseconds is a pacing step
// of a loop that tries again, ending sooner.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_deadline.h"
#include "tests/support/xvfb_options.h"

extern char** environ;

// The program's path on the PATH, empty when it is not there.
inline std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

// A child process in a group of its own, stopped with its group at the end.
class Child {
 public:
  // `errors`: the file that takes the child's standard error (nothing kept
  // by default).
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env, bool capture,
        const std::string& errors = "/dev/null") {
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
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

  bool started() const { return pid_ > 0 || ended_; }
  // The child's process id while it runs (also its process group's).
  pid_t pid() const { return pid_; }
  // Whether the child still runs; once it has ended, Wait() gives its status.
  bool Running() {
    if (pid_ <= 0) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    pid_ = -1;
    ended_ = true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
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
  // Waits for the child to end by itself; its status, -1 when it runs on
  // past the test's bound (or past `milliseconds`, when given) or was killed.
  int Wait() { return Wait(TestMillisecondsLeft()); }
  int Wait(int milliseconds) {
    if (ended_) return status_;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min(milliseconds, TestMillisecondsLeft()));
    while (pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (std::chrono::steady_clock::now() >= end) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  // The next line of the child's output; empty at its end, or when none
  // comes before the test's bound (or within `milliseconds`, when given).
  std::string ReadLine() { return ReadLine(TestMillisecondsLeft()); }
  std::string ReadLine(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::min(milliseconds, TestMillisecondsLeft()));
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
  bool ended_ = false;
  int status_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// How long a tool of the display (xdotool, import, xrandr) may run. It
// ends within a second; one that runs on has hung (a screenshot or a --sync
// wait on a starved server) and is stopped, so that the caller's next try
// comes while the test's bound allows, where one hung tool took it all.
inline constexpr int kToolMilliseconds = 30000;

// Runs a tool on the display and waits for its status (-1 when it could not
// start, or ran past kToolMilliseconds or the test's bound).
inline int RunTool(const std::vector<std::string>& args, const std::string& display) {
  Child c(args, {"DISPLAY=" + display}, false);
  if (!c.started()) return -1;
  return c.Wait(kToolMilliseconds);
}

// Moves the pointer to a point of a window with xdotool, and waits until it
// is there. xdotool's own wait, told a point of a window, compares it with
// where the pointer stands on the screen: when the pointer is already at
// that point it waits for a move that never comes (15 seconds). A step aside
// first makes the move one the server reports.
inline int MovePointerInto(const std::string& xdotool, const std::string& display, const std::string& window, int h,
                           int v) {
  RunTool({xdotool, "mousemove", "--window", window, std::to_string(h + 1), std::to_string(v + 1)}, display);
  return RunTool({xdotool, "mousemove", "--sync", "--window", window, std::to_string(h), std::to_string(v)}, display);
}

// A tool's output lines on the display, once it has ended (those it gave
// within kToolMilliseconds when it runs on).
inline std::vector<std::string> ToolLines(const std::vector<std::string>& args, const std::string& display) {
  Child c(args, {"DISPLAY=" + display}, true);
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kToolMilliseconds);
  const auto left = [&] {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count()));
  };
  std::vector<std::string> lines;
  for (std::string line = c.ReadLine(left()); !line.empty(); line = c.ReadLine(left())) lines.push_back(line);
  c.Wait(left());
  return lines;
}

// A window's place on the screen and its size, from xdotool.
struct WindowBox {
  int x = 0, y = 0, w = 0, h = 0;
};
inline WindowBox Geometry(const std::string& xdotool, const std::string& display, const std::string& id) {
  WindowBox b;
  for (const std::string& line : ToolLines({xdotool, "getwindowgeometry", id}, display)) {
    if (line.find("Position:") != std::string::npos) std::sscanf(line.c_str(), " Position: %d,%d", &b.x, &b.y);
    if (line.find("Geometry:") != std::string::npos) std::sscanf(line.c_str(), " Geometry: %dx%d", &b.w, &b.h);
  }
  return b;
}

// An Xvfb of our own on a display it picks itself. Xvfb writes the number
// it took to its standard output once it listens: two tests starting at the
// same moment can never share a display, as they could when each looked for
// a free number by the sockets in /tmp and then started a server on it.
class Xvfb {
 public:
  Xvfb() {
    const std::string program = FindProgram("Xvfb");
    if (program.empty()) return;
    std::vector<std::string> args{program, "-displayfd", "1", "-screen", "0", "800x600x24"};
    for (const std::string& option : XvfbOptions()) args.push_back(option);
    auto server = std::make_unique<Child>(args, std::vector<std::string>{}, true);
    if (!server->started()) return;
    const std::string number = server->ReadLine();
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return;
    server_ = std::move(server);
    display_ = ":" + number;
  }
  bool ok() const { return server_ != nullptr; }
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<Child> server_;
  std::string display_;
};
