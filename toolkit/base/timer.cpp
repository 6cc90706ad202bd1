// The 1 kHz timer thread: a first-in-first-out real-time thread that wakes
// every 5 ms and runs the timer queue once per elapsed millisecond.
#include "toolkit/base/timer.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "toolkit/base/clock.h"
#include "toolkit/base/error_message.h"
#include "toolkit/base/timer_testing.h"

namespace {

constexpr uint32_t kMaxCallsPerTurn = 500;
constexpr auto kTurnSleep = std::chrono::milliseconds(5);

KivoTimerCallback gCallback = nullptr;
pthread_t gThread{};
std::atomic<bool> gThreadStarted{false};
// Set by the main thread to ask for a stop, cleared by the timer thread when
// it has left its loop.
std::atomic<uint8_t> gStopFlag{0};
uint32_t gLastReading = 0;
std::atomic<uint8_t> gRunning{0};
std::atomic<int16_t> gMillisecondsPerCall{1};
std::atomic<uint32_t> gElapsed{0};
uint32_t gCallbackCalls = 0;
TimerTask* gTaskBeingRun = nullptr;
uint8_t gInTick = 0;
QHdr gTimerQueue{};
bool gExitStopRegistered = false;
KivoThreadCreateProc gCreateThread = pthread_create;
KivoThreadPriorityProc gSetPriority = pthread_setschedparam;
// The refused real-time policy is logged once per run, not at every start.
bool gPriorityRefusalLogged = false;

void* KivoTimerThreadLoop(void*) {
  while (gStopFlag.load() == 0) {
    if (gCallback) {
      const uint32_t calls = KivoTimerCallsForTurn(&gLastReading, KivoMilliseconds());
      for (uint32_t i = 0; i < calls; ++i) gCallback();
    }
    std::this_thread::sleep_for(kTurnSleep);
  }
  gStopFlag.store(0);
  return nullptr;
}

// Runs a due task, and runs it again at once while the period it primes has
// already passed.
void RunDueTask(TimerTask* task, int32_t remaining) {
  task->tmReserved = remaining;
  task->tmCount = 0;
  gTaskBeingRun = task;
  task->tmAddr(task);
  while (task->tmCount != 0 && task->tmCount < -task->tmReserved) {
    task->tmReserved += task->tmCount;
    task->tmCount = 0;
    task->tmAddr(task);
  }
  gTaskBeingRun = nullptr;
}

}  // namespace

uint32_t KivoTimerCallsForTurn(uint32_t* last, uint32_t now) {
  const uint32_t step = now - *last;
  *last = now;
  return step < kMaxCallsPerTurn ? step : kMaxCallsPerTurn;
}

QHdr* KivoTimerQueue() { return &gTimerQueue; }

uint32_t KivoTimerElapsedMilliseconds() { return gElapsed.load(); }

bool KivoTimerThreadRunning() { return gThreadStarted.load(); }

void KivoTimer1000Tick() {
  if (gRunning.load() == 1) gElapsed.fetch_add(static_cast<uint32_t>(gMillisecondsPerCall.load()));
  ++gCallbackCalls;
  if (gInTick) return;
  KivoLockEventQueue();
  gInTick = 1;
  for (QElem* e = gTimerQueue.qHead; e; e = e->qLink) {
    auto* task = reinterpret_cast<TimerTask*>(e);
    if (task->tmCount == 0) continue;
    const int32_t remaining = task->tmCount - 1 + task->tmReserved;
    task->tmReserved = 0;
    if (remaining > 0) {
      task->tmCount = remaining;
    } else if (task->tmAddr) {
      RunDueTask(task, remaining);
    } else {
      task->tmCount = 0;
    }
  }
  KivoUnlockEventQueue();
  gInTick = 0;
}

int32_t KivoStartTimerThread(KivoTimerCallback callback) {
  if (gThreadStarted.load()) return 1;
  gCallback = callback;
  gLastReading = 0;
  gStopFlag.store(0);
  if (gCreateThread(&gThread, nullptr, KivoTimerThreadLoop, nullptr) != 0) return 0;
  gThreadStarted.store(true);
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO);
  if (gSetPriority(gThread, SCHED_FIFO, &param) != 0) {
    // An ordinary user may not use the real-time policy: the thread keeps
    // the normal priority it was created with.
    if (!gPriorityRefusalLogged) {
      gPriorityRefusalLogged = true;
      SystemDependantLog("KivoStartTimerThread: real-time priority refused, timer runs at normal priority");
    }
  }
  return 1;
}

void KivoStopTimerThread() {
  // A thread that never started has nothing to acknowledge the stop.
  if (!gThreadStarted.load()) return;
  gStopFlag.store(1);
  while (gStopFlag.load() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  pthread_join(gThread, nullptr);
  gThreadStarted.store(false);
}

void StartTimer1000() {
  const int32_t started = KivoStartTimerThread(KivoTimer1000Tick);
  if (!started) KivoErrorMessage("StartTimer1000: Impossible de lancer un timer");
  gMillisecondsPerCall.store(static_cast<int16_t>(started));
  gRunning.store(1);
  if (!gExitStopRegistered) {
    gExitStopRegistered = true;
    std::atexit(KivoStopTimerThread);
  }
}

void KivoSetThreadCreateProc(KivoThreadCreateProc proc) { gCreateThread = proc ? proc : pthread_create; }

void KivoSetThreadPriorityProc(KivoThreadPriorityProc proc) {
  gSetPriority = proc ? proc : pthread_setschedparam;
  gPriorityRefusalLogged = false;
}
