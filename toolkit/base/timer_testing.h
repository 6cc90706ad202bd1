// Test seam of the timer thread: the calls that create the thread and give it
// its real-time priority, so that tests can make either of them fail.
#pragma once

#include <pthread.h>
#include <sched.h>

using KivoThreadCreateProc = int (*)(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                                     void* argument);
using KivoThreadPriorityProc = int (*)(pthread_t thread, int policy, const sched_param* parameters);

// A null procedure restores pthread_create.
void KivoSetThreadCreateProc(KivoThreadCreateProc proc);
// A null procedure restores pthread_setschedparam. Either way the refusal of
// the real-time policy is logged again at the next start.
void KivoSetThreadPriorityProc(KivoThreadPriorityProc proc);
