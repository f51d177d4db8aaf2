#include "cli/Batch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/fixtures/TestSupport.h"

namespace {

struct TOutcome {
    std::string streams;  // standard output and standard error, as they met in one file
    int exitCode = -1;    // 0: all jobs succeeded, 1: not all, 2: an exception, 128 + signal
};

// Runs a batch in a child whose standard output and error share one file, so the file shows
// how the two streams interleaved.
TOutcome InChild(std::size_t count, unsigned workers, const std::function<bool(std::size_t)>& job) {
    const TTempDir dir;
    const std::string path = dir / "streams";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(127);
        // A full buffer on standard output, as when a script reads it.
        setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        int code = 2;
        try {
            code = RunInOrder(count, workers, job) ? 0 : 1;
        } catch (const std::exception& error) {
            std::fflush(stdout);
            std::fprintf(stderr, "caught: %s\n", error.what());
        }
        std::fflush(stdout);
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    TOutcome outcome;
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.streams = ReadText(path);
    return outcome;
}

// Later jobs finish first; every third fails with a message, some print twice.
bool Job(std::size_t index) {
    std::this_thread::sleep_for(std::chrono::microseconds(((40 - index % 40) % 7) * 300));
    EmitOut("out " + std::to_string(index) + "\n");
    if (index % 3 == 1) {
        EmitErr("err " + std::to_string(index) + "\n");
        return false;
    }
    if (index % 5 == 0) EmitOut("more " + std::to_string(index) + "\n");
    return true;
}

TEST(RunInOrder, AnyNumberOfWorkersPrintsWhatOneWorkerPrints) {
    for (const std::size_t count : {0u, 1u, 2u, 7u, 40u}) {
        const TOutcome alone = InChild(count, 1, Job);
        EXPECT_EQ(alone.exitCode, count > 1 ? 1 : 0) << count;
        for (const unsigned workers : {2u, 3u, 8u, 64u}) {
            SCOPED_TRACE(std::to_string(count) + " jobs, " + std::to_string(workers) + " workers");
            const TOutcome many = InChild(count, workers, Job);
            EXPECT_EQ(many.exitCode, alone.exitCode);
            EXPECT_EQ(many.streams, alone.streams);
        }
    }
}

TEST(RunInOrder, AJobsExceptionOrCrashEndsTheBatchAfterTheJobsBeforeIt) {
    const auto throwing = [](std::size_t index) {
        if (index == 5) throw std::runtime_error("out of memory");
        return Job(index);
    };
    // A signal that sanitizers leave to its default action.
    const auto crashing = [](std::size_t index) {
        if (index == 5) raise(SIGUSR1);
        return Job(index);
    };
    std::string before;
    for (std::size_t index = 0; index < 5; ++index) {
        before += "out " + std::to_string(index) + "\n";
        if (index % 3 == 1) before += "err " + std::to_string(index) + "\n";
        if (index % 5 == 0 && index % 3 != 1) before += "more " + std::to_string(index) + "\n";
    }
    for (const unsigned workers : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        const TOutcome thrown = InChild(20, workers, throwing);
        EXPECT_EQ(thrown.exitCode, 2);
        EXPECT_EQ(thrown.streams, before + "caught: out of memory\n");

        const TOutcome crashed = InChild(20, workers, crashing);
        EXPECT_EQ(crashed.exitCode, 128 + SIGUSR1);
        EXPECT_EQ(crashed.streams, before);
    }
}

TEST(WorkersNamed, AWholeNumberFromOneTo1024) {
    EXPECT_EQ(WorkersNamed("1"), 1u);
    EXPECT_EQ(WorkersNamed("16"), 16u);
    EXPECT_EQ(WorkersNamed("1024"), 1024u);
    for (const char* bad : {"", "0", "1025", "-1", "+2", "2x", " 2", "99999999999"})
        EXPECT_EQ(WorkersNamed(bad), std::nullopt) << bad;
    EXPECT_GE(DefaultWorkers(), 1u);
    EXPECT_LE(DefaultWorkers(), 8u);
}

}  // namespace
