// Runs a program and writes its peak resident memory, "peak-kb N", and its time from the fork to its
// end, "wall-ns N", to standard error; ends with the program's status. A process started by posix_spawn from the benchmark program reports, in wait4's
// ru_maxrss, at least the benchmark program's own size (Linux keeps the larger of the old and the new
// peak across the exec); started from this small program it reports its own.
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        return 127;
    clock_gettime(CLOCK_MONOTONIC, &end);
    std::fprintf(stderr, "peak-kb %ld\nwall-ns %lld\n", usage.ru_maxrss,
                 (end.tv_sec - start.tv_sec) * 1000000000LL + (end.tv_nsec - start.tv_nsec));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 127;
}
