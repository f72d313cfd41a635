// Preloaded into one program by the tests. Its wall clock reads
// QV_CLOCK_STEP_SECONDS ahead of the machine's (behind where negative), as
// after a step of the system clock that this process alone sees; the clocks
// that count from boot are left alone, as a step leaves them. Where
// QV_STOP_AT_EXIT is set, it stops itself at its very end, once main has
// returned and everything else has run, while the system still holds all
// it had open.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

static time_t step(void)
{
    const char* seconds = getenv("QV_CLOCK_STEP_SECONDS");
    return seconds ? (time_t)atoll(seconds) : 0;
}

int clock_gettime(clockid_t clock, struct timespec* now)
{
    static int (*real)(clockid_t, struct timespec*);
    if (!real)
        real = (int (*)(clockid_t, struct timespec*))dlsym(RTLD_NEXT, "clock_gettime");
    const int result = real(clock, now);
    if (result == 0 && (clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE))
        now->tv_sec += step();
    return result;
}

int gettimeofday(struct timeval* now, void* zone)
{
    static int (*real)(struct timeval*, void*);
    if (!real)
        real = (int (*)(struct timeval*, void*))dlsym(RTLD_NEXT, "gettimeofday");
    const int result = real(now, zone);
    if (result == 0)
        now->tv_sec += step();
    return result;
}

time_t time(time_t* out)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    if (out)
        *out = now.tv_sec;
    return now.tv_sec;
}

// The last of the program's own code to run: the libraries' finalisers come
// after main's and the static objects' ends.
__attribute__((destructor)) static void stopAtExit(void)
{
    if (getenv("QV_STOP_AT_EXIT"))
        raise(SIGSTOP);
}
