// The 1 kHz timer thread and its queue of timer tasks.
#pragma once

#include "toolkit/base/queues.h"

struct TimerTask;
using TimerProcPtr = void (*)(TimerTask* task);

// A task of the timer queue. It begins with its queue link, so that it is a
// queue element. `tmCount` counts the milliseconds until the task is due (0:
// idle); `tmReserved` carries how late it was last run (0 or negative).
struct TimerTask {
  QElem* qLink;
  int16_t qType;
  TimerProcPtr tmAddr;
  int32_t tmCount;
  int32_t tmWakeUp;
  int32_t tmReserved;
};

using KivoTimerCallback = void (*)();

// Starts the timer thread with KivoTimer1000Tick; raises "StartTimer1000:
// Impossible de lancer un timer" when it can't. Registers the stop at exit.
void StartTimer1000();
// Starts the thread running `callback` once per elapsed millisecond; 1 on
// success, 0 when the thread can't be created.
int32_t KivoStartTimerThread(KivoTimerCallback callback);
// Asks the thread to stop and waits until it has; returns at once when no
// thread runs.
void KivoStopTimerThread();
// Whether the timer thread is running now.
bool KivoTimerThreadRunning();

// The tick callback: runs the timer queue once.
void KivoTimer1000Tick();
// The timer queue, for code that puts tasks on it.
QHdr* KivoTimerQueue();

// One turn of the thread: the number of callback calls owed for the clock
// reading `now` since `*last` (at most 500; time beyond is dropped), storing
// `now` as the new last reading.
uint32_t KivoTimerCallsForTurn(uint32_t* last, uint32_t now);

// The milliseconds-elapsed counter of the tick callback.
uint32_t KivoTimerElapsedMilliseconds();
