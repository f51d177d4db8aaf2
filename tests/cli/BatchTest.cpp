/*
 * Checks that a batch of jobs prints the same text, ends with the same code and leaves the same
 * files however many workers share it, and that it survives failing jobs, lack of room and sudden
 * death. InChild forks a process, lets it set limits or faults for itself, runs RunInOrder there
 * and hands back the merged streams and exit code. Job supplies plain printing work, Writer
 * supplies work that replaces files, and the helpers around them fill folders with old contents
 * and count what became new. Most comparisons take the one-worker run as the baseline, so that run
 * has to come first. The kill tests fork batches of their own and look at processes and leftover
 * temporaries afterwards. The last two tests cover path comparison and the parsing of worker
 * counts.
 */
#include "cli/Batch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/Exception.h"
#include "core/convert/Arguments.h"
#include "oledcoe/files.h"
#include "tests/core/SystemFaults.h"
#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct TOutcome {
    std::string streams;  // standard output and standard error, as they met in one file
    int exitCode = -1;    // 0: all jobs succeeded, 1: not all, 2: an exception, 128 + signal
};

// Runs a batch in a child whose standard output and error share one file, so the file shows
// how the two streams interleaved. `prepare` sets the child up (a limit, a fault) first.
TOutcome InChild(
    std::size_t count, unsigned workers, const TBatchJob& job,
    const std::function<bool()>& prepare = [] { return true; }) {
    // Made before the fork, so both processes know the path. The child leaves through _exit, which
    // runs no destructors, so the folder still belongs to the parent alone.
    const TTempDir dir;
    const std::string path = dir / "streams";
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        // Both descriptors are duplicates of one open file and share its offset, so each write
        // lands after the previous one, whichever stream it came from. Two separate opens would
        // overwrite each other. The codes 127 and 126 keep a failed setup apart from the results
        // 0, 1 and 2.
        if (fd < 0 || dup2(fd, 1) < 0 || dup2(fd, 2) < 0) _exit(127);
        close(fd);
        if (!prepare()) _exit(126);
        // A full buffer on standard output, as when a script reads it.
        setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        // Stands unless RunInOrder returns, so an exception leaves it at 2.
        int code = 2;
        try {
            code = RunInOrder(count, workers, job) ? 0 : 1;
        } catch (const std::exception& error) {
            // Empties the buffer first, or the message on standard error would overtake text
            // printed before it.
            std::fflush(stdout);
            std::fprintf(stderr, "caught: %s\n", error.what());
        }
        // _exit does not flush stdio, so anything still buffered would be lost without this.
        std::fflush(stdout);
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    TOutcome outcome;
    // A child ended by a signal has no exit status; 128 is added to the signal number so the two
    // kinds fit one field.
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.streams = ReadText(path);
    return outcome;
}

// Later jobs finish first; every third fails with a message, some print twice.
bool Job(std::size_t index, oledcoe::WriterSession&) {
    // The delay falls by 300 microseconds per index and then starts over: job 0 waits 40 % 7 = 5
    // steps, or 1500, job 4 waits one step, job 5 none, and job 6 six steps, or 1800. Parallel
    // workers therefore finish out of order, and output printed on completion would come out
    // shuffled.
    std::this_thread::sleep_for(std::chrono::microseconds(((40 - index % 40) % 7) * 300));
    EmitOut("out " + std::to_string(index) + "\n");
    // Jobs 1, 4, 7 and so on fail. Job 10 is one of them, so it returns here and never reaches the
    // "more" line below, although 10 is divisible by 5.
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
        // Job 1 is the first that fails, so batches of none or one succeed and those of two or
        // more end with 1.
        EXPECT_EQ(alone.exitCode, count > 1 ? 1 : 0) << count;
        // 64 is more than the largest batch has jobs, so idle workers are covered too.
        for (const unsigned workers : {2u, 3u, 8u, 64u}) {
            SCOPED_TRACE(std::to_string(count) + " jobs, " + std::to_string(workers) + " workers");
            const TOutcome many = InChild(count, workers, Job);
            EXPECT_EQ(many.exitCode, alone.exitCode);
            EXPECT_EQ(many.streams, alone.streams);
        }
    }
}

TEST(RunInOrder, AJobsExceptionOrCrashEndsTheBatchAfterTheJobsBeforeIt) {
    const auto throwing = [](std::size_t index, oledcoe::WriterSession& session) {
        // Thrown before Job runs, so job 5 adds nothing to the streams.
        if (index == 5) throw std::runtime_error("out of memory");
        return Job(index, session);
    };
    // A signal that sanitizers leave to its default action.
    const auto crashing = [](std::size_t index, oledcoe::WriterSession& session) {
        // Ends the process at once, with no flush and no unwinding. Whatever jobs 0 to 4 printed
        // must already have left its buffers to show up in the file.
        if (index == 5) raise(SIGUSR1);
        return Job(index, session);
    };
    // The text of jobs 0 to 4 in index order: out 0, more 0, out 1, err 1, out 2, out 3, out 4,
    // err 4. Nothing from job 6 or later may appear, even if another worker had finished it by
    // then.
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
        // The signal has to show in how the batch ends, also when it struck in a worker and not in
        // the process that InChild waits for.
        EXPECT_EQ(crashed.exitCode, 128 + SIGUSR1);
        EXPECT_EQ(crashed.streams, before);
    }
}

// A job that writes file `index` of `folder` and reports as oled2coe does.
TBatchJob Writer(const fs::path& folder, std::size_t size = 1728) {
    // Folder and size are captured by copy, because the job outlives the arguments of this call.
    return [folder, size](std::size_t index, oledcoe::WriterSession& session) {
        const std::string path = folder / ("f" + std::to_string(index) + ".coe");
        try {
            session.Write(path, std::string(size, 'n'));
            EmitOut(path + "\n");
            // Only this error type becomes a failed job; another exception would leave the job and
            // end the batch.
            return true;
        } catch (const oledcoe::Error& error) {
            EmitErr(path + ": " + error.Reason() + "\n");
            return false;
        }
    };
}

// Counts the files that hold exactly 1728 times 'n', which is what Writer produces at its default
// size. A missing, old or partly written file does not count.
std::size_t NewFiles(const fs::path& folder, std::size_t count) {
    std::size_t written = 0;
    for (std::size_t i = 0; i < count; ++i)
        written += ReadText(folder / ("f" + std::to_string(i) + ".coe")) == std::string(1728, 'n');
    return written;
}

// Old and new contents have the same length and differ only in the letter, so a mix of both is
// caught by comparing the whole text.
void WriteOldFiles(const fs::path& folder, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        WriteText(folder / ("f" + std::to_string(i) + ".coe"), std::string(1728, 'o'));
}

// A tmpfs of `size` mounted on a fresh folder for the scope; Mounted() false where we may not.
class TTmpfs {
public:
    explicit TTmpfs(const std::string& size) {
        const std::string options = "size=" + size;
        // Mounting needs privileges that a test run often lacks; the failure is only recorded, and
        // the tests decide whether to skip.
        mounted_ = mount("tmpfs", dir_.Path().c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~TTmpfs() {
        // Detaches even if something still uses the mount. The destructor body runs before dir_ is
        // destroyed, so the folder is no longer a mount point when TTempDir's turn comes.
        if (mounted_) umount2(dir_.Path().c_str(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    const fs::path& Path() const { return dir_.Path(); }

private:
    TTempDir dir_;
    bool mounted_ = false;
};

// 1 has to stay first: the tests keep its outcome and compare the later counts with it.
constexpr unsigned kWorkerCounts[] = {1, 2, 3, 8};

TEST(RunInOrder, ANearlyFullDiskEndsTheSameForAnyNumberOfWorkers) {
    const TTmpfs disk("1m");
    if (!disk.Mounted()) GTEST_SKIP() << "may not mount a tmpfs here";
    constexpr std::size_t kFiles = 100;
    WriteOldFiles(disk.Path(), kFiles);
    struct statvfs space {};
    ASSERT_EQ(statvfs(disk.Path().c_str(), &space), 0);
    // Blocks open to unprivileged users times the fragment size gives the free bytes.
    const std::uint64_t free = std::uint64_t{space.f_bavail} * space.f_frsize;
    // Must hold before the subtraction below, which is unsigned and would wrap to a huge length.
    ASSERT_GT(free, 40u << 10);
    // Leaves 40 KiB, ten pages of 4 KiB, for replacing 100 files of one page each. That works only
    // if the space of replaced files comes back as the batch goes on, and if several workers do
    // not hold too much at once.
    WriteText(disk.Path() / "filler", std::string(free - (40u << 10), 'x'));
    for (const bool named : {false, true}) {
        // Runs in the child, so the fault that refuses unnamed files does not touch the test
        // process or the next round.
        const auto prepare = [named] { return !named || SystemFaults::NoUnnamedFiles(); };
        TOutcome alone;
        for (const unsigned workers : kWorkerCounts) {
            SCOPED_TRACE(std::to_string(workers) + " workers" + (named ? ", named" : ""));
            // Puts the old contents back, or files left by the previous round would pass for new
            // ones.
            WriteOldFiles(disk.Path(), kFiles);
            const TOutcome outcome = InChild(kFiles, workers, Writer(disk.Path()), prepare);
            if (workers == 1) {
                alone = outcome;
                EXPECT_EQ(outcome.exitCode, 0) << outcome.streams;
            }
            EXPECT_EQ(outcome.exitCode, alone.exitCode);
            EXPECT_EQ(outcome.streams, alone.streams);
            EXPECT_EQ(NewFiles(disk.Path(), kFiles), kFiles);
            // The extra entry is the filler; one more would be a temporary left behind.
            EXPECT_EQ(EntriesOf(disk.Path()).size(), kFiles + 1);
        }
    }
}

// A disk that holds only some of the new files: whichever they are, each path printed names its
// new file and each error its old one, and no temporary is left.
TEST(RunInOrder, AFullDiskReportsWhatBecameOfEachFileForAnyNumberOfWorkers) {
    const TTmpfs disk("1m");
    if (!disk.Mounted()) GTEST_SKIP() << "may not mount a tmpfs here";
    constexpr std::size_t kFiles = 100;
    // Three pages each where the old files take one: about a sixth of them fit.
    constexpr std::size_t kNewSize = 10000;
    const fs::path filler = disk.Path() / "filler";
    for (const bool named : {false, true}) {
        const auto prepare = [named] { return !named || SystemFaults::NoUnnamedFiles(); };
        for (const unsigned workers : kWorkerCounts) {
            SCOPED_TRACE(std::to_string(workers) + " workers" + (named ? ", named" : ""));
            // Gone before the old files are rewritten, since they need room, and absent in the
            // first round, which remove accepts. The free space is then measured anew with the old
            // files in place.
            fs::remove(filler);
            WriteOldFiles(disk.Path(), kFiles);
            struct statvfs space {};
            ASSERT_EQ(statvfs(disk.Path().c_str(), &space), 0);
            const std::uint64_t free = std::uint64_t{space.f_bavail} * space.f_frsize;
            ASSERT_GT(free, 120u << 10);
            // Leaves 120 KiB, or 30 pages of 4 KiB. A replaced file takes three pages and gives
            // one back, so the room runs out after roughly 15 of the 100.
            WriteText(filler, std::string(free - (120u << 10), 'x'));

            // Which files fit may depend on timing, so the outcome is checked file by file and not
            // against a one-worker run.
            const TOutcome outcome =
                InChild(kFiles, workers, Writer(disk.Path(), kNewSize), prepare);
            EXPECT_EQ(outcome.exitCode, 1) << outcome.streams;
            std::size_t written = 0, refused = 0;
            for (std::size_t i = 0; i < kFiles; ++i) {
                const std::string path = disk.Path() / ("f" + std::to_string(i) + ".coe");
                const std::string contents = ReadText(path);
                // The line break right after the path tells a success from an error line, where a
                // colon follows.
                const bool printed = outcome.streams.find(path + "\n") != std::string::npos;
                const bool failed =
                    outcome.streams.find(path + ": No space left on device\n") != std::string::npos;
                // Exactly one of the two must hold: a file neither reported nor refused fails
                // here, and so does one that is both.
                EXPECT_NE(printed, failed) << path << "\n" << outcome.streams;
                const std::string expected(printed ? kNewSize : 1728, printed ? 'n' : 'o');
                EXPECT_EQ(contents, expected) << path;
                written += printed, refused += failed;
            }
            // Without these two checks the loop would also pass if everything fitted or nothing
            // did.
            EXPECT_GT(written, 0u);
            EXPECT_GT(refused, 0u);
            EXPECT_EQ(EntriesOf(disk.Path()).size(), kFiles + 1);
        }
    }
}

TEST(RunInOrder, FewDescriptorsEndTheSameForAnyNumberOfWorkers) {
    const TTempDir dir;
    constexpr std::size_t kFiles = 200;
    const auto prepare = [] {
        // Soft and hard limit are equal, and processes forked from the child inherit them. With
        // 200 files and 24 descriptors, a batch that kept one open per file would run out.
        const rlimit limit{24, 24};
        return setrlimit(RLIMIT_NOFILE, &limit) == 0;
    };
    TOutcome alone;
    for (const unsigned workers : kWorkerCounts) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        WriteOldFiles(dir.Path(), kFiles);
        const TOutcome outcome = InChild(kFiles, workers, Writer(dir.Path()), prepare);
        if (workers == 1) {
            alone = outcome;
            EXPECT_EQ(outcome.exitCode, 0) << outcome.streams;
        }
        EXPECT_EQ(outcome.exitCode, alone.exitCode);
        EXPECT_EQ(outcome.streams, alone.streams);
        EXPECT_EQ(NewFiles(dir.Path(), kFiles), kFiles);
    }
}

TEST(RunInOrder, FailedFlushesEndTheSameForAnyNumberOfWorkers) {
    const TTempDir dir;
    constexpr std::size_t kFiles = 40;
    // Every fsync in the child fails with EIO, so no file may be replaced and each old one must
    // survive.
    const auto prepare = [] { return SystemFaults::Fail(SYS_fsync, EIO); };
    TOutcome alone;
    for (const unsigned workers : kWorkerCounts) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        WriteOldFiles(dir.Path(), kFiles);
        const TOutcome outcome = InChild(kFiles, workers, Writer(dir.Path()), prepare);
        if (workers == 1) {
            alone = outcome;
            EXPECT_EQ(outcome.exitCode, 1);
            // f39 is the last of the 40, so finding it shows that the batch went on after the
            // earlier failures.
            EXPECT_NE(outcome.streams.find("f39.coe: Input/output error\n"), std::string::npos)
                << outcome.streams;
        }
        EXPECT_EQ(outcome.exitCode, alone.exitCode);
        EXPECT_EQ(outcome.streams, alone.streams);
        EXPECT_EQ(NewFiles(dir.Path(), kFiles), 0u);
        // As many entries as old files means that failed writes left no temporaries.
        EXPECT_EQ(EntriesOf(dir.Path()).size(), kFiles);
    }
}

// The state field of /proc/PID/stat, or 0 when there is no such process.
char ProcessState(pid_t pid) {
    const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
    // The line reads like "42 (name) S 1". The name may itself hold spaces and brackets, so the
    // search takes the last ')' and the state stands two characters after it. Empty text has no
    // bracket and gives 0.
    const auto close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// A zombie counts as ended, because it runs no more code and stays listed until its parent reaps
// it. The process can also vanish between the two looks at /proc, which shows as state 0.
bool Ended(pid_t pid) {
    std::error_code error;
    if (!fs::exists("/proc/" + std::to_string(pid), error)) return true;
    const char state = ProcessState(pid);
    return state == 0 || state == 'Z' || state == 'X';
}

TEST(RunInOrder, AKilledBatchTakesItsWorkersWithIt) {
    const TTempDir dir;
    const std::string pids = dir / "pids";
    constexpr unsigned kWorkers = 4;
    const pid_t batch = fork();
    if (batch == 0) {
        RunInOrder(16, kWorkers, [&](std::size_t, oledcoe::WriterSession&) {
            const std::string line = std::to_string(getpid()) + "\n";
            // O_APPEND puts each line at the current end, so workers writing at the same moment do
            // not overwrite each other.
            const int fd = open(pids.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0666);
            (void)!write(fd, line.data(), line.size());
            close(fd);
            // Longer than both waits below together, so a worker reports once, and one that is
            // gone by then did not simply finish its job.
            std::this_thread::sleep_for(std::chrono::seconds(60));
            return true;
        });
        _exit(0);
    }
    std::vector<pid_t> workers;
    // Up to 500 rounds of 10 ms, about five seconds. The whole file is read again each time, hence
    // the clear.
    for (int wait = 0; wait < 500 && workers.size() < kWorkers; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        workers.clear();
        std::istringstream lines(fs::exists(pids) ? ReadText(pids) : "");
        for (pid_t pid; lines >> pid;) workers.push_back(pid);
    }
    // SIGKILL cannot be caught, so the batch gets no chance to stop its workers itself.
    kill(batch, SIGKILL);
    waitpid(batch, nullptr, 0);
    ASSERT_EQ(workers.size(), kWorkers);
    for (const pid_t worker : workers) {
        // Workers are processes of their own; the job must not have run in the batch process.
        EXPECT_NE(worker, batch);
        bool ended = false;
        for (int wait = 0; wait < 500 && !(ended = Ended(worker)); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(ended) << worker;
    }
}

// Where named temporaries are left: the folder's file system, and whether unnamed files are
// refused there on purpose.
struct TNamedCase {
    const char* name;
    fs::path folder;
    bool forceNamed;
};

// The processes this one adopted or started that are not zombies yet.
std::size_t LiveChildren() {
    const std::string self = std::to_string(getpid());
    std::istringstream children(ReadText("/proc/" + self + "/task/" + self + "/children"));
    std::size_t live = 0;
    for (pid_t pid; children >> pid;) live += ProcessState(pid) != 'Z';
    return live;
}

// `kills` batches of `files` on 8 workers killed at random moments, then one that runs to its end;
// all in a child that adopts the orphaned workers and, like an init that never reaps, leaves
// them zombies, though none is still dying when the next batch starts. The exit code of the
// child: 0 when the last batch succeeded.
int KilledThenWhole(const TNamedCase& c, std::size_t files, int kills) {
    const pid_t driver = fork();
    if (driver == 0) {
        // Has to come before the first batch: workers orphaned by a kill then pass to this process
        // and not to init, and LiveChildren can see them.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        // Set here once, the fault is inherited by each batch forked below.
        if (c.forceNamed && !SystemFaults::NoUnnamedFiles()) _exit(3);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        // A fixed seed repeats the same delays in each run, though where a batch stands when it is
        // killed still varies.
        std::mt19937 random(7);
        const auto run = [&] { return RunInOrder(files, 8, Writer(c.folder)); };
        for (int k = 0; k < kills; ++k) {
            const pid_t batch = fork();
            if (batch == 0) _exit(run() ? 0 : 1);
            // Anything from 0 to just under 20 ms, so kills may fall during start-up, in mid-write
            // or after the end.
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            kill(batch, SIGKILL);
            // Reaps the batch alone; its workers stay behind as zombies and keep their process
            // ids.
            waitpid(batch, nullptr, 0);
            // Waits up to five seconds for workers that are still dying, since one of them could
            // go on writing into the folder while the next batch runs.
            for (int wait = 0; wait < 5000 && LiveChildren() > 0; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Runs in the driver itself, beside the zombies of the killed batches. It has to clear
        // their temporaries without taking a zombie for a living owner.
        const bool whole = run();
        // Reaps until waitpid fails because no children are left.
        while (waitpid(-1, nullptr, 0) > 0) {
        }
        _exit(whole ? 0 : 1);
    }
    int status = 0;
    waitpid(driver, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> TemporariesIn(const fs::path& folder) {
    std::vector<std::string> left;
    for (const auto& name : EntriesOf(folder))
        if (name.starts_with(".oledcoe-")) left.push_back(name);
    return left;
}

TEST(RunInOrder, TemporariesOfKilledBatchesGoOnTheNextRun) {
    const TTempDir disk;
    const TTmpfs memory("64m");
    std::vector<TNamedCase> cases{{"this disk, named", disk.Path(), true}};
    // Without the right to mount, the test still covers the ordinary folder.
    if (memory.Mounted()) cases.push_back({"tmpfs, named", memory.Path(), true});
    for (const TNamedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KilledThenWhole(c, 200, 80), 0);
        EXPECT_EQ(TemporariesIn(c.folder), std::vector<std::string>{});
        EXPECT_EQ(NewFiles(c.folder, 200), 200u);
    }
}

// A file system without unnamed files, through FUSE on a loop device over a file of its own.
class TExfat {
public:
    TExfat() {
        const std::string image = dir_ / "image";
        mountPoint_ = dir_.Path() / "mnt";
        fs::create_directory(mountPoint_);
        const std::string device = dir_ / "device";
        // The steps are joined with &&, so a loop device is attached only once the image is
        // formatted. losetup prints the name of the device it chose, which goes into a file to be
        // read back.
        const std::string attach = "truncate -s 64M '" + image + "' && mkfs.exfat '" + image +
                                   "' >/dev/null 2>&1 && losetup -f --show '" + image + "' >'" +
                                   device + "' 2>/dev/null";
        // Leaves device_ empty and mounted_ false, so the destructor has nothing to undo.
        if (std::system(attach.c_str()) != 0) return;
        device_ = ReadText(device);
        while (!device_.empty() && device_.back() == '\n') device_.pop_back();
        const std::string mount =
            "mount.exfat-fuse '" + device_ + "' '" + mountPoint_.string() + "' >/dev/null 2>&1";
        mounted_ = !device_.empty() && std::system(mount.c_str()) == 0;
    }
    // Unmounts before detaching, as the mount sits on the loop device. The two are checked
    // separately: if only the mount failed, the device is still released.
    ~TExfat() {
        if (mounted_) Quietly("umount '" + mountPoint_.string() + "'");
        if (!device_.empty()) Quietly("losetup -d '" + device_ + "'");
    }
    bool Mounted() const { return mounted_; }
    const fs::path& Path() const { return mountPoint_; }

private:
    static void Quietly(const std::string& command) {
        (void)!std::system((command + " >/dev/null 2>&1").c_str());
    }
    TTempDir dir_;
    fs::path mountPoint_;
    std::string device_;
    bool mounted_ = false;
};

TEST(RunInOrder, TemporariesOfKilledBatchesGoOnTheNextRunOnExfat) {
    if (!fs::exists("/dev/fuse") ||
        std::system("command -v mount.exfat-fuse mkfs.exfat losetup >/dev/null") != 0)
        GTEST_SKIP() << "FUSE, exfat-fuse, exfatprogs or losetup is missing";
    const TExfat disk;
    if (!disk.Mounted()) GTEST_SKIP() << "may not mount FUSE exFAT here";
    const int opened = open((disk.Path() / ".").c_str(), O_TMPFILE | O_WRONLY, 0666);
    // Saved at once, because a later call such as close may change errno.
    const int whyNot = errno;
    if (opened >= 0) close(opened);
    // Proves the premise of the test: here the file system itself refuses unnamed files, so
    // forceNamed stays false below.
    EXPECT_TRUE(opened < 0 && whyNot == EOPNOTSUPP) << "exFAT has unnamed files?";
    const TNamedCase c{"FUSE exFAT", disk.Path(), false};
    EXPECT_EQ(KilledThenWhole(c, 200, 80), 0);
    EXPECT_EQ(TemporariesIn(c.folder), std::vector<std::string>{});
    EXPECT_EQ(NewFiles(c.folder, 200), 200u);
}

TEST(EarlierSameFiles, TwoSpellingsOfOneFileMeet) {
    const TTempDir dir;
    fs::create_directory(dir.Path() / "sub");
    fs::create_directory_symlink("sub", dir.Path() / "link");
    // A link is written through, so it is the file it names (a dangling one is refused).
    fs::create_symlink("sub/b.coe", dir.Path() / "to-b.coe");
    const std::string a = dir / "a.coe";
    const std::string b = dir / "sub/b.coe";
    WriteText(b, "the old file");
    // `earlier` is the position of the first path that names the same file, not the nearest:
    // "link/b.coe" gives 1 although entry 4 matches too. a.coe is never created and still meets
    // "./a.coe", two empty paths do not meet, and a path in a missing folder meets its own
    // repetition at 10.
    const struct {
        std::string path;
        std::optional<std::size_t> earlier;
    } cases[] = {
        {a, std::nullopt},
        {b, std::nullopt},
        {dir / "./a.coe", 0},
        {"", std::nullopt},
        {dir / "sub/../sub/b.coe", 1},
        {"", std::nullopt},
        {dir / "link/b.coe", 1},
        {dir / "to-b.coe", 1},
        {dir / "c.coe", std::nullopt},
        {dir / "sub/a.coe", std::nullopt},
        {dir / "missing/c.coe", std::nullopt},
        {dir / "missing/c.coe", 10},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases) paths.push_back(c.path);
    const std::vector<std::optional<std::size_t>> earlier = oledcoe::EarlierSameFiles(paths);
    // Stops the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(earlier.size(), std::size(cases));
    for (std::size_t i = 0; i < earlier.size(); ++i)
        EXPECT_EQ(earlier[i], cases[i].earlier) << cases[i].path;
}

TEST(WorkersNamed, AWholeNumberFromOneTo1024) {
    EXPECT_EQ(WorkersNamed("1"), 1u);
    EXPECT_EQ(WorkersNamed("16"), 16u);
    EXPECT_EQ(WorkersNamed("1024"), 1024u);
    // Covers both sides of the range, signs, a space, trailing text and a number too large for 32
    // bits; each must give no value and not a clipped one.
    for (const char* bad : {"", "0", "1025", "-1", "+2", "2x", " 2", "99999999999"})
        EXPECT_EQ(WorkersNamed(bad), std::nullopt) << bad;
    // The default depends on the machine, so only its bounds are checked.
    EXPECT_GE(DefaultWorkers(), 1u);
    EXPECT_LE(DefaultWorkers(), 8u);
}

}  // namespace
