// Programs the scanner tests start and stop themselves.
#include "tests/scanner/support/background_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/file_text.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_deadline.h"
#include "tests/support/xvfb_options.h"

// Starts child programs without a shell and bounds how long the tests wait for them.
// BackgroundProgram pairs a process id with a flag that Wait sets once it has collected the child;
// after that neither Terminate nor the destructor signals the id, which the system may have given
// to another process. PrivateXServer and RunBriefly are both built on that class.
extern char** environ;

BackgroundProgram::BackgroundProgram(const std::vector<std::string>& arguments, const std::string& log, int keepFd) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must follow the opening of descriptor 1: the actions run in order, and this one copies the log
  // onto standard error.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  (void)keepFd;  // descriptors without close-on-exec stay open in the child
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // When the spawn fails pid_ stays -1, so started() is false and Wait returns at once.
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
}

BackgroundProgram::~BackgroundProgram() {
  if (pid_ > 0 && !done_) {
    kill(pid_, SIGTERM);
    // -1 also means a child ended by the signal, so done_ decides whether SIGKILL is still needed.
    if (Wait(5) == -1 && !done_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
}

void BackgroundProgram::Terminate() {
  if (pid_ > 0 && !done_) kill(pid_, SIGTERM);
}

int BackgroundProgram::Wait(double seconds) {
  if (pid_ <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int raw = 0;
    const pid_t r = waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) {
      done_ = true;
      return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Checked after waitpid, so even a wait of 0 seconds polls once.
    if (std::chrono::steady_clock::now() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

PrivateXServer::PrivateXServer() {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return;
  int fds[2];
  if (pipe(fds) != 0) return;
  // Xvfb picks a free display number and writes it to the pipe; it keeps to
  // itself among the servers beside it (tests/support/xvfb_options.h).
  std::vector<std::string> args{"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24"};
  for (const std::string& option : XvfbOptions()) args.push_back(option);
  server_ = std::make_unique<BackgroundProgram>(args, "/dev/null", fds[1]);
  // While the parent holds a write end, read never reports the end of the pipe, and a server that
  // dies early would cost the whole deadline.
  close(fds[1]);
  std::string number;
  // A blocking read would keep the loop from checking the time left.
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  while (TestMillisecondsLeft() > 0) {
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n == 1) {
      if (c == '\n') break;
      number += c;
    } else if (n == 0) {
      break;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  close(fds[0]);
  if (!number.empty()) display_ = ":" + number;
}

std::string RunBriefly(const std::vector<std::string>& arguments, double seconds, int* status) {
  TempFolder scratch;
  const std::string log = scratch.file("out.txt");
  int exitStatus;
  {
    // The inner scope ends the program before its log is read.
    BackgroundProgram program(arguments, log);
    exitStatus = program.Wait(seconds);
  }
  if (status) *status = exitStatus;
  return ReadFileText(log);
}
