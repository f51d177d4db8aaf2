// Start-up of a window program as a person sees it: from the start of the process until the
// window's first paint reaches the screen, and the process's peak memory.
//
//   DISPLAY=:n startup_probe <program>
//
// Prints "<milliseconds to first paint> <peak resident KiB> <exit code>" on one line. The window
// is closed as a window manager closes it.

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "support/X11Client.h"

extern char** environ;

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program>\n", argv[0]);
        return 2;
    }
    TX11 x11;
    if (!x11.Connected()) {
        std::fprintf(stderr, "%s: no display\n", argv[0]);
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    char* args[] = {argv[1], nullptr};
    if (posix_spawn(&pid, argv[1], nullptr, nullptr, args, environ) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", argv[0], argv[1]);
        return 2;
    }
    std::optional<xcb_window_t> window;
    double firstPaintMs = -1;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        if (!window) window = x11.WindowOf(pid);
        if (window && x11.Painted(*window)) {
            firstPaintMs =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (window)
        x11.RequestClose(*window);
    else
        kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    std::printf("%.1f %ld %d\n", firstPaintMs, usage.ru_maxrss,
                WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    return firstPaintMs < 0 ? 1 : 0;
}
