// Preloaded into one program by the tests. Its wall clock reads
// QV_CLOCK_STEP_SECONDS ahead of the machine's (behind where negative), as
// after a step of the system clock that this process alone sees; the clocks
// that count from boot are left alone, as a step leaves them. Where
// QV_STOP_AT_EXIT is set, it stops itself at its very end, once main has
// returned and everything else has run, while the system still holds all
// it had open. Where QV_OPEN_ON_SIGUSR1 names a file, each SIGUSR1 makes it
// open that file and close it again, as a file dialog listing the folder
// does with every entry, and say so on stderr.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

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

static char openedOnSignal[4096];

static void openAndClose(int signal)
{
    (void)signal;
    static const char done[] = "opened and closed the file named by QV_OPEN_ON_SIGUSR1\n";
    const int fd = open(openedOnSignal, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0)
        close(fd);
    (void)!write(STDERR_FILENO, done, sizeof done - 1);
}

__attribute__((constructor)) static void openOnSignal(void)
{
    const char* path = getenv("QV_OPEN_ON_SIGUSR1");
    if (!path)
        return;
    strncpy(openedOnSignal, path, sizeof openedOnSignal - 1);
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = openAndClose;
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, NULL);
}
