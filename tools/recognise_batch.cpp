// Batches of the recognise program: files shared out to worker processes, their lines printed in input order.
//
// The parent hands out file numbers through one pipe per worker. A worker
// recognises its file with its standard output sent to a temporary file,
// then sends back one message: the file number, whether it succeeded, and
// the length and bytes of what it printed. The parent keeps each file's text
// until every file before it has been printed.
#include "tools/recognise_batch.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Worker {
  pid_t pid = -1;
  int tasks = -1;    // parent writes file numbers
  int results = -1;  // parent reads messages
  int current = -1;  // the file being recognised, -1 when idle
};

// The workers as a signal handler sees them: a fixed table, each entry
// written with SIGINT and SIGTERM blocked, so that no worker started is
// missing from it when a handler runs.
constexpr int kMaxWorkers = 1024;
volatile pid_t gWorkerPids[kMaxWorkers];
volatile sig_atomic_t gWorkerCount = 0;

// Blocks (or restores) the two signals that stop the program.
void BlockStopSignals(sigset_t* previous) {
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  sigprocmask(SIG_BLOCK, &stops, previous);
}

struct Message {
  int32_t file;
  int32_t ok;
  int64_t length;
};

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The worker's loop: a file number in, its message out, until the task pipe closes.
[[noreturn]] void RunWorker(int tasks, int results, const char* const* files, RecogniseFileProc recognise) {
  int32_t file = 0;
  while (ReadAll(tasks, &file, sizeof file)) {
    std::fflush(stdout);
    FILE* capture = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    if (capture) dup2(fileno(capture), STDOUT_FILENO);
    const bool ok = recognise(file, files[file]);
    std::fflush(stdout);
    if (saved >= 0) {
      dup2(saved, STDOUT_FILENO);
      close(saved);
    }
    std::string text;
    if (capture) {
      std::rewind(capture);
      char buffer[8192];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, capture)) > 0) text.append(buffer, n);
      std::fclose(capture);
    }
    const Message m{file, ok ? 1 : 0, static_cast<int64_t>(text.size())};
    if (!WriteAll(results, &m, sizeof m) || !WriteAll(results, text.data(), text.size())) break;
  }
  std::fflush(stdout);
  _exit(0);
}

void CloseWorker(Worker* w) {
  if (w->tasks >= 0) close(w->tasks);
  if (w->results >= 0) close(w->results);
  w->tasks = w->results = -1;
}

}  // namespace

void StopWorkersOnSignal() {
  const int count = gWorkerCount;
  for (int i = 0; i < count; ++i)
    if (gWorkerPids[i] > 0) kill(gWorkerPids[i], SIGTERM);
  for (int i = 0; i < count; ++i) {
    const pid_t pid = gWorkerPids[i];
    if (pid <= 0) continue;
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    gWorkerPids[i] = 0;
  }
  gWorkerCount = 0;
}

int DefaultWorkerCount() {
  const long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

int RecogniseBatch(const char* const* files, int count, int workers, RecogniseFileProc recognise) {
  workers = std::min(std::max(workers, 1), count);
  int failures = 0;
  if (workers <= 1) {
    for (int i = 0; i < count; ++i)
      if (!recognise(i, files[i])) ++failures;
    return failures;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  // A worker that dies closes its pipes: writing to it must fail, not stop this process.
  void (*const sigpipe)(int) = std::signal(SIGPIPE, SIG_IGN);
  std::vector<Worker> pool;
  for (int k = 0; k < workers; ++k) {
    int down[2], up[2];
    if (pipe(down) != 0) break;
    if (pipe(up) != 0) {
      close(down[0]);
      close(down[1]);
      break;
    }
    sigset_t previous;
    BlockStopSignals(&previous);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid > 0 && gWorkerCount < kMaxWorkers) {
      gWorkerPids[gWorkerCount] = pid;
      gWorkerCount = gWorkerCount + 1;
    }
    if (pid == 0) gWorkerCount = 0;  // a worker has no workers of its own
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (pid == 0) {
      // A worker ends with the process that runs the batch, however that
      // one ends (a SIGKILL included): SIGTERM, whose handler removes the
      // worker's own files. A parent gone before the request is seen by
      // the parent's pid no longer being this one's.
      if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(1);
      close(down[1]);
      close(up[0]);
      for (Worker& other : pool) CloseWorker(&other);
      RunWorker(down[0], up[1], files, recognise);
    }
    close(down[0]);
    close(up[1]);
    if (pid < 0) {
      close(down[1]);
      close(up[0]);
      break;
    }
    pool.push_back(Worker{pid, down[1], up[0], -1});
  }
  if (pool.empty()) {
    std::signal(SIGPIPE, sigpipe);
    std::fprintf(stderr, "recognise: can't start the worker processes; recognising in this one\n");
    return RecogniseBatch(files, count, 1, recognise);
  }

  std::vector<std::string> texts(static_cast<size_t>(count));
  std::vector<int8_t> done(static_cast<size_t>(count), 0);
  int next = 0, printed = 0;
  const auto hand = [&](Worker& w) {
    if (next >= count || w.tasks < 0) return;
    const int32_t file = next;
    if (WriteAll(w.tasks, &file, sizeof file)) {
      w.current = next++;
    } else {
      CloseWorker(&w);
    }
  };
  const auto finish = [&](int file, bool ok, std::string text) {
    texts[static_cast<size_t>(file)] = std::move(text);
    done[static_cast<size_t>(file)] = 1;
    if (!ok) ++failures;
    while (printed < count && done[static_cast<size_t>(printed)]) {
      std::fwrite(texts[static_cast<size_t>(printed)].data(), 1, texts[static_cast<size_t>(printed)].size(), stdout);
      texts[static_cast<size_t>(printed)].clear();
      ++printed;
    }
    std::fflush(stdout);
  };
  for (Worker& w : pool) hand(w);
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<Worker*> busy;
    for (Worker& w : pool)
      if (w.results >= 0 && w.current >= 0) {
        fds.push_back(pollfd{w.results, POLLIN, 0});
        busy.push_back(&w);
      }
    if (fds.empty()) break;
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!fds[i].revents) continue;
      Worker& w = *busy[i];
      Message m{};
      std::string text;
      bool whole = ReadAll(w.results, &m, sizeof m) && m.file == w.current && m.length >= 0;
      if (whole) {
        text.resize(static_cast<size_t>(m.length));
        whole = ReadAll(w.results, text.data(), text.size());
      }
      if (!whole) {
        finish(w.current, false, std::string(files[w.current]) + ": FAILED, its worker process stopped\n");
        w.current = -1;
        CloseWorker(&w);
        continue;
      }
      w.current = -1;
      finish(m.file, m.ok != 0, std::move(text));
      hand(w);
    }
    // Files no live worker can take any more.
    const bool alive = std::any_of(pool.begin(), pool.end(), [](const Worker& w) { return w.tasks >= 0; });
    if (!alive) {
      for (; next < count; ++next) finish(next, false, std::string(files[next]) + ": FAILED, no worker process left\n");
      break;
    }
    for (Worker& w : pool)
      if (w.current < 0) hand(w);
  }
  for (Worker& w : pool) {
    CloseWorker(&w);
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigset_t previous;
  BlockStopSignals(&previous);
  gWorkerCount = 0;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  std::signal(SIGPIPE, sigpipe);
  return failures;
}
