// The recognise program on every fixture PNG page at once: pages per second with one worker process and with one per processor.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/bench_folder.h"

extern char** environ;

namespace {

const char* const kPages[] = {
    "02-BlueBells",      "BWV-127", "Czerny_Op_821_No_002", "GiulianiOp100No12-page1", "GiulianiOp100No12-page2",
    "J95000-Banzai-Bushi", "JPM069-Asaku-Tomo", "anke", "anna-magdalena-05", "knjze12monferD", "liszt-consolation-no1",
};

// Runs the program once on every page with the given workers; false when it fails.
bool RunBatch(const std::string& output, int workers) {
  std::vector<std::string> arguments = {ZINT_RECOGNISE, "-j", std::to_string(workers), "-o", output};
  for (const char* page : kPages) arguments.push_back(std::string(ZINT_TEST_DATA) + "/recognition/" + page + ".png");
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int status = -1;
  const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (started) waitpid(pid, &status, 0);
  return started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_Batch(benchmark::State& state) {
  const std::string& folder = BenchFolder();
  if (folder.empty()) return state.SkipWithError("no temporary folder");
  const int workers = state.range(0) > 0 ? static_cast<int>(state.range(0)) : static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  int64_t failed = 0;
  for (auto _ : state)
    if (!RunBatch(folder, workers)) ++failed;
  state.counters["workers"] = workers;
  state.counters["failed"] = static_cast<double>(failed);
  state.counters["pages/s"] = benchmark::Counter(static_cast<double>(std::size(kPages)) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

}  // namespace

// 1 worker, then one per processor (0).
BENCHMARK(BM_Batch)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_MAIN();
