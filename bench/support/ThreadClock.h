#pragma once

#include <time.h>

// The calling thread's processor time in seconds: what a caller pays, apart
// from work other threads do and from other load on a shared machine.
inline double threadSeconds()
{
    timespec time {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return double(time.tv_sec) + double(time.tv_nsec) * 1e-9;
}
