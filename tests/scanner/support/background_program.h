// Programs the scanner tests start and stop themselves: a private X server
// and the program under test, each with a bounded life.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

class BackgroundProgram {
 public:
  // Starts the program (no shell) with the current environment, its output
  // going to `log` (or nowhere).
  explicit BackgroundProgram(const std::vector<std::string>& arguments, const std::string& log = "/dev/null",
                             int keepFd = -1);
  ~BackgroundProgram();  // stops it when it still runs
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits at most `seconds` for its end: its exit status, or -1 (stopped then).
  int Wait(double seconds);
  // Asks it to end (SIGTERM), as a program that started it would.
  void Terminate();

 private:
  pid_t pid_ = -1;
  bool done_ = false;
};

// A private Xvfb on a display number it picks itself; empty display when
// Xvfb is missing or does not start within 10 s.
class PrivateXServer {
 public:
  PrivateXServer();
  const std::string& display() const { return display_; }

 private:
  std::unique_ptr<BackgroundProgram> server_;
  std::string display_;
};

// Runs a short helper program and gives its standard output (at most `seconds`).
std::string RunBriefly(const std::vector<std::string>& arguments, double seconds, int* status = nullptr);
