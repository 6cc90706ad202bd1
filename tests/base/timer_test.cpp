// Clock, ticks, dates, classic queues and the timer thread with its task queue.
#include "toolkit/base/timer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/error_capture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_deadline.h"
#include "toolkit/base/clock.h"
#include "toolkit/base/queues.h"
#include "toolkit/base/timer_testing.h"

namespace {

// Checks time conversions, the linked queues and the millisecond timer, first by calling
// KivoTimer1000Tick by hand and then on a real thread. The timer tests share the queue that
// KivoTimerQueue() returns, so those that queue a task take it off again before its storage goes.
// The tick calls a task's procedure once its count has run out, and the procedure primes the next
// call by writing tmCount, where zero leaves the task idle. Tests that run the thread enqueue,
// start, wait, stop and only then dequeue.
TEST(Clock, TicksFromMilliseconds) {
  EXPECT_EQ(KivoTicksFromMilliseconds(0), 0u);
  EXPECT_EQ(KivoTicksFromMilliseconds(150), 9u);
  EXPECT_EQ(KivoTicksFromMilliseconds(1000), 60u);
  EXPECT_EQ(KivoTicksFromMilliseconds(60000), 3600u);
}

// The clock moves during the test, so readings on both sides bracket the result instead of one
// exact value being expected.
TEST(Clock, DateSecondsCountFrom1904) {
  uint32_t seconds = 0;
  const auto before = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_EQ(GetDateTime(&seconds), noErr);
  const auto after = static_cast<uint32_t>(std::time(nullptr));
  EXPECT_GE(seconds - kKivoDateOffset1970, before);
  EXPECT_LE(seconds - kKivoDateOffset1970, after);
}

class UtcZone : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    saved_ = tz ? tz : "";
    // Kept apart from the text, because an unset TZ and an empty one both save as "" but have to
    // be restored differently.
    had_ = tz != nullptr;
    setenv("TZ", "UTC", 1);
    // The C library takes up a changed TZ for local time here; the tear-down repeats the call
    // after restoring the variable.
    tzset();
  }
  void TearDown() override {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  std::string saved_;
  bool had_ = false;
};

struct DateCase {
  const char* name;
  uint32_t seconds;
  // Days of the week count from Sunday as 1: 3 November 2024, a Sunday, gives 1, and 1 January
  // 1904, a Friday, gives 6.
  DateTimeRec expected;
};

TEST_F(UtcZone, SecondsToDate) {
  const DateCase cases[] = {
      {"the epoch of the dates", 0, {1904, 1, 1, 0, 0, 0, 6}},
      {"the Unix epoch", 2082844800u, {1970, 1, 1, 0, 0, 0, 5}},
      {"a November morning", 2082844800u + 1730624702u, {2024, 11, 3, 9, 5, 2, 1}},
      {"the last second", 0xFFFFFFFFu, {2040, 2, 6, 6, 28, 15, 2}},
  };
  for (const auto& c : cases) {
    DateTimeRec d{};
    SecondsToDate(c.seconds, &d);
    EXPECT_EQ(d.year, c.expected.year) << c.name;
    EXPECT_EQ(d.month, c.expected.month) << c.name;
    EXPECT_EQ(d.day, c.expected.day) << c.name;
    EXPECT_EQ(d.hour, c.expected.hour) << c.name;
    EXPECT_EQ(d.minute, c.expected.minute) << c.name;
    EXPECT_EQ(d.second, c.expected.second) << c.name;
    EXPECT_EQ(d.dayOfWeek, c.expected.dayOfWeek) << c.name;
  }
}

TEST(Clock, DelayWaitsItsTicksAndReportsTheTickCount) {
  const auto start = std::chrono::steady_clock::now();
  uint32_t final_ticks = 0;
  Delay(6, &final_ticks);  // 100 ms
  // Six ticks at 60 a second are 6 * 1000 / 60 = 100 ms. Only the lower bound is checked, since a
  // loaded machine may wake the caller later.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  EXPECT_NE(final_ticks, 0u);
  Delay(0, nullptr);
}

// --- Queues -------------------------------------------------------------------

struct Element {
  // Has to stay the first member: Ids casts a QElem pointer straight back to the Element around
  // it.
  QElem link;
  int id;
};

// Follows the links from the head and never looks at qTail, which is why the tests check the tail
// separately.
std::vector<int> Ids(const QHdr& q) {
  std::vector<int> ids;
  for (QElem* e = q.qHead; e; e = e->qLink) ids.push_back(reinterpret_cast<Element*>(e)->id);
  return ids;
}

TEST(Queues, EnqueueAppendsOnceAndDequeueUnlinksAnywhere) {
  QHdr q{};
  Element a{{}, 1}, b{{}, 2}, c{{}, 3};
  Enqueue(&a.link, &q);
  Enqueue(&b.link, &q);
  Enqueue(&c.link, &q);
  Enqueue(&b.link, &q);  // already there: nothing changes
  EXPECT_EQ(Ids(q), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(q.qTail, &c.link);

  Dequeue(&c.link, &q);  // the tail: its predecessor becomes the tail
  EXPECT_EQ(Ids(q), (std::vector<int>{1, 2}));
  EXPECT_EQ(q.qTail, &b.link);
  Dequeue(&c.link, &q);  // absent: nothing
  Dequeue(&a.link, &q);  // the head
  EXPECT_EQ(Ids(q), (std::vector<int>{2}));
  EXPECT_EQ(q.qHead, &b.link);
  Dequeue(&b.link, &q);  // the only element: the queue empties
  EXPECT_EQ(q.qHead, nullptr);
  EXPECT_EQ(q.qTail, nullptr);
  // An element taken off can be queued again, and an emptied queue accepts it as its sole element
  // with no link left over.
  Enqueue(&c.link, &q);
  EXPECT_EQ(Ids(q), (std::vector<int>{3}));
  EXPECT_EQ(c.link.qLink, nullptr);
}

// --- The timer turn and the tick ---------------------------------------------

TEST(TimerTurn, CallsPerClockStepAreCappedAt500) {
  struct Case {
    uint32_t last, now, calls;
  } cases[] = {
      {1000, 1000, 0},             // no time passed
      {1000, 1003, 3},             // three milliseconds
      {1000, 11000, 500},          // a stall: the rest is dropped
      {0, 123456, 500},            // the first turn
      {0xFFFFFFF0u, 5, 21},        // across the clock's wrap
  };
  for (const auto& c : cases) {
    uint32_t last = c.last;
    // The difference is unsigned, so it survives the wrap: from 0xFFFFFFF0 to 5 is 16 + 5 = 21
    // calls.
    EXPECT_EQ(KivoTimerCallsForTurn(&last, c.now), c.calls) << c.last << " -> " << c.now;
    // The last time moves to now even when the calls were capped, so the 9500 ms dropped from the
    // 10000 ms stall aren't made up on later turns.
    EXPECT_EQ(last, c.now);
  }
}

struct Recorder {
  // First member, so that RecordingProc can cast the task it is given back to its Recorder.
  TimerTask task;
  std::vector<int32_t> primes;  // counts the procedure primes, one per call
  int calls = 0;
  std::vector<int32_t> carries;
};

// Notes the carry on entry, then primes the task with the entry of primes for this call. Past the
// end of the list it writes 0, so a Recorder without primes runs once and goes idle.
void RecordingProc(TimerTask* task) {
  auto* r = reinterpret_cast<Recorder*>(task);
  r->carries.push_back(task->tmReserved);
  task->tmCount = r->calls < static_cast<int>(r->primes.size()) ? r->primes[r->calls] : 0;
  ++r->calls;
}

// The fixture owns the tasks, so that they outlive the test body that queues
// them and the tear-down that takes them off the queue.
class TimerQueue : public ::testing::Test {
 protected:
  // The task is filled in before it is queued. There is room for two recorders, so a test may call
  // this at most twice.
  Recorder& Add(int32_t count, int32_t carry = 0, std::vector<int32_t> primes = {}) {
    Recorder& r = recorders_[used_++];
    r.task.tmAddr = RecordingProc;
    r.task.tmCount = count;
    r.task.tmReserved = carry;
    r.primes = std::move(primes);
    Enqueue(reinterpret_cast<QElem*>(&r.task), KivoTimerQueue());
    return r;
  }
  void TearDown() override {
    while (KivoTimerQueue()->qHead) Dequeue(KivoTimerQueue()->qHead, KivoTimerQueue());
  }
  Recorder recorders_[2]{};
  int used_ = 0;
};

TEST_F(TimerQueue, TaskPrimedWithOneIsDueOnTheNextMillisecond) {
  Recorder& r = Add(1);
  KivoTimer1000Tick();
  EXPECT_EQ(r.calls, 1);
  EXPECT_EQ(r.carries[0], 0);
  KivoTimer1000Tick();  // idle now
  EXPECT_EQ(r.calls, 1);
}

TEST_F(TimerQueue, LateTaskCatchesUpAndCarriesItsLateness) {
  Recorder& r = Add(1, -12, {5, 10});  // the task runs 12 ms late
  KivoTimer1000Tick();
  // Re-primed with 5 while 12 late: called again at once, carry -12 + 5.
  ASSERT_EQ(r.calls, 2);
  EXPECT_EQ(r.carries[0], -12);
  EXPECT_EQ(r.carries[1], -7);
  // Re-primed with 10: it stays, and the carry shortens its period to 3.
  EXPECT_EQ(r.task.tmCount, 10);
  EXPECT_EQ(r.task.tmReserved, -7);
  // Carry -7 plus count 10 leaves 3 ms: two ticks pass without a call and the third makes it.
  KivoTimer1000Tick();
  KivoTimer1000Tick();
  EXPECT_EQ(r.calls, 2);
  KivoTimer1000Tick();
  EXPECT_EQ(r.calls, 3);
}

TEST_F(TimerQueue, IdleTasksAreLeftAlone) {
  Recorder& idle = Add(0);
  Recorder& busy = Add(3);
  for (int i = 0; i < 3; ++i) KivoTimer1000Tick();
  EXPECT_EQ(idle.calls, 0);
  EXPECT_EQ(busy.calls, 1);
}

// --- The thread ----------------------------------------------------------------

std::atomic<int> gThreadTaskRuns{0};
void CountingProc(TimerTask* task) {
  gThreadTaskRuns.fetch_add(1);
  task->tmCount = 2;  // every 2 ms
}

TEST(TimerThread, RunsTheQueueAndStopsOnRequest) {
  TempHome home;  // a refused real-time priority is logged
  TimerTask task{};
  task.tmAddr = CountingProc;
  task.tmCount = 1;
  Enqueue(reinterpret_cast<QElem*>(&task), KivoTimerQueue());
  StartTimer1000();
  ASSERT_TRUE(KivoTimerThreadRunning());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Waits for both the runs and the elapsed time, and gives up at the deadline so that a dead
  // thread fails the checks below instead of hanging the test.
  while ((gThreadTaskRuns.load() < 10 || KivoTimerElapsedMilliseconds() == 0) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  KivoStopTimerThread();
  EXPECT_FALSE(KivoTimerThreadRunning());
  EXPECT_GE(gThreadTaskRuns.load(), 10);
  EXPECT_GT(KivoTimerElapsedMilliseconds(), 0u);
  const int runs = gThreadTaskRuns.load();
  // Ten of the task's 2 ms periods, long enough for a thread still running to show in the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(gThreadTaskRuns.load(), runs) << "the thread has stopped";
  // The task lives on this stack frame, so it leaves the queue before the test returns, and only
  // after the thread that walks the queue has stopped.
  Dequeue(reinterpret_cast<QElem*>(&task), KivoTimerQueue());
}

TEST(TimerThread, StopWithoutAThreadReturnsAtOnce) {
  ASSERT_FALSE(KivoTimerThreadRunning());
  KivoStopTimerThread();
  EXPECT_FALSE(KivoTimerThreadRunning());
}

// Stands in for pthread_create, which reports failure through its return value and not through
// errno.
int RefuseToCreate(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; }

TEST(TimerThread, ThreadThatCannotStartIsReportedAndTheStopDoesNotWait) {
  ErrorCapture errors;
  KivoSetThreadCreateProc(RefuseToCreate);
  EXPECT_EQ(KivoStartTimerThread(KivoTimer1000Tick), 0);
  StartTimer1000();
  // Puts the normal thread creation back; the next test needs a real thread.
  KivoSetThreadCreateProc(nullptr);
  ASSERT_EQ(errors.messages().size(), 1u);
  EXPECT_EQ(errors.messages()[0], "StartTimer1000: Impossible de lancer un timer");
  EXPECT_FALSE(KivoTimerThreadRunning());
  // A stop that waited for the missing thread would wait for ever: this one
  // returns (checked on a thread of its own, within the test's bound).
  auto stopped = std::make_shared<std::atomic<bool>>(false);
  std::thread([stopped] {
    KivoStopTimerThread();
    stopped->store(true);
  }).detach();
  EXPECT_TRUE(WaitUntil([&] { return stopped->load(); }, 1));
}

int RefuseRealTime(pthread_t, int, const sched_param*) { return EPERM; }

std::atomic<int> gNormalPriorityRuns{0};
void NormalPriorityProc(TimerTask* task) {
  gNormalPriorityRuns.fetch_add(1);
  task->tmCount = 1;
}

TEST(TimerThread, RefusedRealTimePolicyRunsAtNormalPriorityAndIsLoggedOnce) {
  TempHome home;
  KivoSetThreadPriorityProc(RefuseRealTime);
  TimerTask task{};
  task.tmAddr = NormalPriorityProc;
  task.tmCount = 1;
  Enqueue(reinterpret_cast<QElem*>(&task), KivoTimerQueue());
  // The second start shows that the refusal isn't logged again. The task stays queued between the
  // rounds, still primed with 1 by its last call, so it resumes by itself.
  for (int start = 0; start < 2; ++start) {
    // Reset while no thread runs, so each round has to earn its own five runs.
    gNormalPriorityRuns.store(0);
    ASSERT_EQ(KivoStartTimerThread(KivoTimer1000Tick), 1);
    EXPECT_TRUE(KivoTimerThreadRunning());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (gNormalPriorityRuns.load() < 5 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    KivoStopTimerThread();
    EXPECT_GE(gNormalPriorityRuns.load(), 5) << "start " << start;
  }
  Dequeue(reinterpret_cast<QElem*>(&task), KivoTimerQueue());
  KivoSetThreadPriorityProc(nullptr);
  std::ifstream log(home.preferences() / "LogKivo.txt");
  int lines = 0;
  for (std::string line; std::getline(log, line);) {
    EXPECT_NE(line.find("real-time priority refused"), std::string::npos) << line;
    ++lines;
  }
  EXPECT_EQ(lines, 1);
}

}  // namespace
