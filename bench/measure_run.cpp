// vemox-bench-measure: runs one command and reports its wall time, CPU time and peak resident memory,
// taken from wait4 for exactly that child. A small launcher of its own is needed because a child
// inherits the peak of the process that forked it: started straight from Python, every command would
// show Python's few tens of MiB.
//
//   vemox-bench-measure COMMAND [ARGUMENTS...]
//
// Standard output and standard error of the command are passed through. The figures go to standard
// error as one last line: "measured <wall s> <user s> <system s> <peak KiB> <exit status>".

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: vemox-bench-measure COMMAND [ARGUMENTS...]\n", stderr);
        return 2;
    }
    timespec begin{};
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &begin);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) {
        std::perror(argv[1]);
        return 127;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) {
        std::perror("wait4");
        return 127;
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    const double wall =
        static_cast<double>(end.tv_sec - begin.tv_sec) + static_cast<double>(end.tv_nsec - begin.tv_nsec) / 1e9;
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::fprintf(stderr, "measured %.6f %.6f %.6f %ld %d\n", wall, seconds(usage.ru_utime), seconds(usage.ru_stime),
                 usage.ru_maxrss, exitStatus);
    return exitStatus;
}
