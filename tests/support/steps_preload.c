// Preloaded into one program by the tests. Its wall clock reads
// QV_CLOCK_STEP_SECONDS ahead of the machine's (behind where negative), as
// after a step of the system clock that this process alone sees; the clocks
// that count from boot are left alone, as a step leaves them. Where
// QV_STOP_AT_EXIT is set, it stops itself at its very end, once main has
// returned and everything else has run, while the system still holds all
// it had open. Where QV_OPEN_ON_SIGUSR1 names a file, each SIGUSR1 makes it
// open that file and close it again, as a file dialog listing the folder
// does with every entry, and say so on stderr. Where QV_STOP_BEFORE names a
// call and a path ("open:/a/b" or "statx:/a/b"), it stops itself the first
// time it makes that call on that path, just before it, so that a test can
// change what lies there between two of its steps; SIGCONT lets it go on.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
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

static void stopBefore(const char* call, const char* path)
{
    static int stopped;
    const char* wanted = getenv("QV_STOP_BEFORE");
    const size_t length = strlen(call);
    if (stopped || !wanted || !path || strncmp(wanted, call, length) != 0
        || wanted[length] != ':' || strcmp(wanted + length + 1, path) != 0)
        return;
    stopped = 1;
    raise(SIGSTOP);
}

int open(const char* path, int flags, ...)
{
    static int (*real)(const char*, int, ...);
    if (!real)
        real = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list rest;
        va_start(rest, flags);
        mode = va_arg(rest, mode_t);
        va_end(rest);
    }
    stopBefore("open", path);
    return real(path, flags, mode);
}

int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* about)
{
    static int (*real)(int, const char*, int, unsigned int, struct statx*);
    if (!real)
        real = (int (*)(int, const char*, int, unsigned int, struct statx*))dlsym(RTLD_NEXT, "statx");
    stopBefore("statx", path);
    return real(folder, path, flags, mask, about);
}
