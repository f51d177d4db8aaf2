/*
 * Checks what a file replacement leaves on disk after success, a kill at a chosen step, a failed
 * system call, or entries already in the folder. Most tests loop over kRoads and run the session
 * in a forked child through InChild(), because a system call filter or a change of user can't be
 * undone in a process; the outcome comes back through a pipe and the parent inspects the folder.
 * The tests of kills and call order run the replace_once program under strace instead, and are
 * skipped where tracing isn't possible. In a session Replace() comes first and Settle() last, and
 * a replacement counts as done only when both succeed.
 */
#include "platform/files/FileReplacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/core/SystemFaults.h"
#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

const std::string kOld = "the old complete file\n";
// The same 1728 bytes that replace_once writes, so what the traced program leaves and what a child
// writes are compared with one string.
const std::string kNew(1728, 'n');

// Named: as on a file system without unnamed files. Held: the flushes left to Settle(), as in a
// batch worker.
enum class TRoad { Unnamed, Named, Held };
constexpr TRoad kRoads[] = {TRoad::Unnamed, TRoad::Named, TRoad::Held};

// Both the label in failure messages and the last argument of replace_once. The program compares
// it with "named" and "held" and takes any other word as the unnamed road, so a changed spelling
// here would test the wrong road without an error.
const char* NameOf(TRoad road) {
    return road == TRoad::Unnamed ? "unnamed" : road == TRoad::Named ? "named" : "held";
}

// Named shares Each with Unnamed: what sets it apart is the filter that InChild() installs, not a
// setting of the session.
TReplacementSession::TFlushes FlushesOf(TRoad road) {
    return road == TRoad::Held ? TReplacementSession::TFlushes::Held
                               : TReplacementSession::TFlushes::Each;
}

// Runs `replace` in a child process on the road (the named one forced there alone) and brings its
// result back.
TReplaceResult InChild(TRoad road, const std::function<TReplaceResult()>& replace) {
    int ends[2];
    // No system error is -1, so a breakdown of the test's own plumbing can be told from a failure
    // of the replacement.
    if (pipe(ends) != 0) return {TReplaceOutcome::CannotCreate, -1};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        // The filter lasts as long as the process, so it goes in only after the fork. Exiting here
        // writes nothing, which the parent sees as a short read.
        if (road == TRoad::Named && !SystemFaults::NoUnnamedFiles()) _exit(3);
        const TReplaceResult result = replace();
        const int words[2] = {static_cast<int>(result.outcome), result.error};
        // _exit() skips the exit handlers and the unflushed stdio buffers inherited from the test
        // program, which would otherwise run or be printed twice. A session local to `replace` has
        // been destroyed by now.
        _exit(write(ends[1], words, sizeof words) == sizeof words ? 0 : 4);
    }
    // Has to come before the read: while the parent keeps a write end open, a child that dies
    // without writing would leave the read waiting forever.
    close(ends[1]);
    int words[2] = {-1, -1};
    // The `::` is needed because the new variable already hides the function's name in its own
    // initializer.
    const bool read = ::read(ends[0], words, sizeof words) == sizeof words;
    close(ends[0]);
    int status = 0;
    // Reaps the child. Its status isn't examined, as an early exit already shows in `read`.
    waitpid(child, &status, 0);
    if (!read) return {TReplaceOutcome::CannotCreate, -1};
    return {static_cast<TReplaceOutcome>(words[0]), words[1]};
}

// One replacement on the road, settled.
TReplaceResult Replaced(TRoad road, const std::string& path, const std::string& contents = kNew) {
    return InChild(road, [&] {
        TReplacementSession session(FlushesOf(road));
        const TReplaceResult result = session.Replace(path, contents);
        const TReplaceResult settled = session.Settle();
        // Settle() runs in either case, but the error of Replace() is the earlier one and takes
        // precedence.
        return result.Done() ? settled : result;
    });
}

std::string Described(const TReplaceResult& result) {
    return "outcome " + std::to_string(static_cast<int>(result.outcome)) + ", error " +
           std::to_string(result.error);
}

// Goes by the name alone, so a folder or a link with such a name counts too.
bool HasOurTemporary(const fs::path& folder) {
    for (const auto& name : EntriesOf(folder))
        if (name.starts_with(".oledcoe-") && name.ends_with(".tmp")) return true;
    return false;
}

// Tracing `true` shows at once that strace is installed and that the system permits tracing;
// either lack gives a status other than 0.
bool CanTrace() { return std::system("strace -qq -o /dev/null true >/dev/null 2>&1") == 0; }

// replace_once on the road, killed on entering the `when`th call of `call`; true when it was.
bool KilledAt(const std::string& call, int when, TRoad road, const std::string& path) {
    // The leak check of a sanitizer build traces the process itself, which it can't under strace.
    const std::string command =
        "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -o /dev/null -e trace=" + call +
        " -e inject=" + call + ":signal=SIGKILL:when=" + std::to_string(when) + " '" +
        OLED_REPLACE_ONCE + "' '" + path + "' " + NameOf(road) + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A shell reports a command ended by a signal as 128 plus its number, here 128 + 9 = 137. A
    // program that never gets to the chosen call ends with a small status of its own, so the
    // result is false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGKILL;
}

// Each case kills one run, checks the target, then lets an ordinary replacement finish and clean
// up. The kill comes on entering a call, so `step` names the last thing completed: the second
// fsync is the folder's, and a kill there finds the rename done. Three roads, two starting states
// and six steps make 36 cases, less the two of the named road that would wait for a linkat.
TEST(FileReplacement, AKillAtAnyStepLeavesAWholeFileAndNoTemporaryPastTheNextWrite) {
    if (!CanTrace()) GTEST_SKIP() << "strace is missing or can't trace here";
    const struct {
        const char* step;
        const char* call;  // killed on entering its first or second call
        int when;
        bool replaced;  // the new file is in place once killed there
    } steps[] = {
        {"opened", "write", 1, false},   {"written", "fsync", 1, false},
        {"flushed", "linkat", 1, false}, {"named", "renameat", 1, false},
        {"renamed", "fsync", 2, true},   {"folder flushed", "exit_group", 1, true},
    };
    const TTempDir dir;
    int serial = 0;
    for (const TRoad road : kRoads) {
        for (const bool existed : {true, false}) {
            for (const auto& step : steps) {
                // The named road never links.
                if (road == TRoad::Named && std::string(step.call) == "linkat") continue;
                SCOPED_TRACE(std::string(NameOf(road)) + (existed ? ", replacing" : ", new") +
                             ", killed when " + step.step);
                // A folder of its own for each case, so each sweep is the first in its folder.
                const fs::path folder = dir.Path() / std::to_string(serial++);
                fs::create_directory(folder);
                const std::string target = folder / "logo.coe";
                if (existed) WriteText(target, kOld);

                // Without a kill the program would have finished, and the checks below would say
                // nothing about the step.
                ASSERT_TRUE(KilledAt(step.call, step.when, road, target));
                if (step.replaced) {
                    // A kill, unlike a power cut, loses nothing the kernel has already done, so
                    // the rename shows although the folder may not be flushed yet.
                    EXPECT_EQ(ReadText(target), kNew);
                } else if (existed) {
                    EXPECT_EQ(ReadText(target), kOld);
                } else {
                    // With no old file to keep, the name must not appear at all, not even with
                    // part of the contents.
                    EXPECT_FALSE(fs::exists(target));
                }

                // The next write of the file clears what the kill left; a write of another file
                // into the folder leaves it (it finds temporaries by name, without listing).
                if (HasOurTemporary(folder)) {
                    // Not every case gets here: a file that never had a name disappears with the
                    // killed process.
                    EXPECT_TRUE(Replaced(road, folder / "other.coe").Done());
                    EXPECT_TRUE(HasOurTemporary(folder));
                    fs::remove(folder / "other.coe");
                }
                EXPECT_TRUE(Replaced(road, target).Done());
                // Comparing the whole listing also catches leftovers whose names HasOurTemporary()
                // wouldn't recognize.
                EXPECT_EQ(EntriesOf(folder), std::vector<std::string>{"logo.coe"});
                EXPECT_EQ(ReadText(target), kNew);
            }
        }
    }
}

// A child that holds a lock on `path` until killed, as a writer does on its temporary.
pid_t LockHolder(const std::string& path) {
    // The child reports over the pipe with one byte once it has tried the lock, so the caller goes
    // on with the lock surely held and needs no sleep.
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(path.c_str(), O_RDONLY);
        // flock() gives an exclusive lock on a descriptor opened for reading too.
        const char done = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &done, 1);
        // The lock lasts while the descriptor is open, so the child must stay alive; the caller
        // has to kill and reap it.
        for (;;) pause();
    }
    char done = 0;
    (void)!read(ready[0], &done, 1);
    close(ready[0]);
    close(ready[1]);
    return done == 'y' ? child : -1;
}

// Surrounds logo.coe with its own temporaries in several states and with names that merely
// resemble them, then replaces it on each road. The first road has the stale ones to clear; the
// later two show that the rest survives repeated writes.
TEST(FileReplacement, RemovesOnlyTheFilesTemporariesThatNoWriterHolds) {
    const TTempDir dir;
    // Names of other files' temporaries (stale or not), and a user's files.
    const std::vector<std::string> notOurs{".oledcoe-other.coe.tmp",  ".oledcoe-logo.coe~x.tmp",
                                           ".oledcoe-logo.tmp",       "oledcoe-logo.coe.tmp",
                                           ".oledcoe-logo.coe.tmp~1", ".oledcoe.tmp"};
    for (const auto& name : notOurs) WriteText(dir / name, "a user's file");
    // The file's temporaries: one whose writer runs, one whose writer is a zombie by now (still
    // counted by the system as a process), one whose writer is gone, a folder that has one of
    // the names, and one more of a writer gone beyond it.
    const std::string ofLive = ".oledcoe-logo.coe.tmp";
    const std::string ofZombie = ".oledcoe-logo.coe~1.tmp";
    const std::string ofGone = ".oledcoe-logo.coe~2.tmp";
    const std::string folderNamed = ".oledcoe-logo.coe~3.tmp";
    // Were the search for stale temporaries to end at the folder named ~3, this file would remain
    // and the listing below would have one entry too many.
    const std::string ofGoneToo = ".oledcoe-logo.coe~4.tmp";
    for (const auto& name : {ofLive, ofZombie, ofGone, ofGoneToo}) WriteText(dir / name, "written");
    fs::create_directory(dir / folderNamed);
    const pid_t live = LockHolder(dir / ofLive);
    const pid_t zombie = LockHolder(dir / ofZombie);
    ASSERT_GT(live, 0);
    ASSERT_GT(zombie, 0);
    // Death closes the child's descriptors and so frees its lock, while its process id stays in
    // use. A check by process id would wrongly take this writer for a running one.
    kill(zombie, SIGKILL);
    // Not reaped: a zombie until the end of the test.
    siginfo_t info{};
    // WNOWAIT waits for the death without reaping, so the lock is free before the first
    // replacement starts.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(zombie), &info, WEXITED | WNOWAIT), 0);

    for (const TRoad road : kRoads) {
        SCOPED_TRACE(NameOf(road));
        ASSERT_TRUE(Replaced(road, dir / "logo.coe").Done());
        std::vector<std::string> expected = notOurs;
        // Nine entries in all: the six look-alikes, the locked temporary, the folder and the
        // target.
        for (const auto& name : {ofLive, folderNamed, std::string("logo.coe")})
            expected.push_back(name);
        // Vectors compare element by element, so the order has to match that of EntriesOf().
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(EntriesOf(dir.Path()), expected);
    }
    // This child would otherwise pause forever, past the end of the test.
    kill(live, SIGKILL);
    waitpid(live, nullptr, 0);
    waitpid(zombie, nullptr, 0);
}

TEST(FileReplacement, EntriesThatTakeOurNamesAreLeftAlone) {
    const TTempDir dir;
    for (const TRoad road : kRoads) {
        SCOPED_TRACE(NameOf(road));
        const std::string target = dir / "logo.coe";
        WriteText(target, kOld);
        const TReplaceResult result = InChild(road, [&] {
            // The names this write would take first, and the fixed name of earlier versions.
            fs::create_directory(dir / ".oledcoe-logo.coe.tmp");
            // It points at the target, so a write that opened this name and followed the link
            // would overwrite the old file in place.
            fs::create_symlink("logo.coe", dir / ".oledcoe-logo.coe~1.tmp");
            fs::create_directory(dir / ".oledcoe.tmp");
            fs::create_symlink("elsewhere", dir / ".oledcoe.tmp.link");
            TReplacementSession session(FlushesOf(road));
            const TReplaceResult replaced = session.Replace(target, kNew);
            return replaced.Done() ? session.Settle() : replaced;
        });
        EXPECT_TRUE(result.Done()) << Described(result);
        EXPECT_EQ(ReadText(target), kNew);
        EXPECT_TRUE(fs::is_directory(dir / ".oledcoe.tmp"));
        EXPECT_TRUE(fs::is_symlink(dir / ".oledcoe.tmp.link"));
        std::size_t userEntries = 0;
        // Adds 1 for an entry that is a folder or a link, 0 for a plain file such as the target:
        // two folders and two links make 4.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            userEntries += entry.is_directory() || entry.is_symlink();
        EXPECT_EQ(userEntries, 4u);
        // The next road creates the same entries again, and create_symlink() throws when a name is
        // taken.
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            if (entry.path().filename() != "logo.coe") fs::remove(entry.path());
    }
}

// A name as long as the system allows is written through a temporary whose name is shortened,
// and two long names alike up to there keep their temporaries apart.
TEST(FileReplacement, AFileOfTheLongestNameHasTemporariesOfItsOwn) {
    const TTempDir dir;
    // 254 + 1 = 255 bytes, the longest name Linux file systems commonly allow. With ".oledcoe-"
    // before it and ".tmp" after it, a temporary would need 268. The two names differ only in
    // their last byte, so cutting off the end alone would give both the same temporary.
    const std::string first = dir / (std::string(254, 'a') + "1");
    const std::string second = dir / (std::string(254, 'a') + "2");
    for (const TRoad road : kRoads) {
        SCOPED_TRACE(NameOf(road));
        EXPECT_TRUE(Replaced(road, first).Done());
        EXPECT_EQ(ReadText(first), kNew);
        if (!CanTrace() || road == TRoad::Held) continue;
        // On entering the rename the temporary has a name on both of these roads, so the kill
        // surely leaves one behind.
        ASSERT_TRUE(KilledAt("renameat", 1, road, first));
        ASSERT_TRUE(HasOurTemporary(dir.Path()));
        // The leftover belongs to the first file; the second must neither take it nor remove it,
        // and only the next write of the first clears it.
        EXPECT_TRUE(Replaced(road, second).Done());
        EXPECT_TRUE(HasOurTemporary(dir.Path()));
        EXPECT_TRUE(Replaced(road, first).Done());
        EXPECT_FALSE(HasOurTemporary(dir.Path()));
    }
}

TEST(FileReplacement, AFolderThatMayBeWrittenButNotReadIsWrittenInto) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may run a child as another user";
    const TTempDir dir;
    // Others may pass through the scratch folder, which the child needs to reach "drop" after
    // giving up root.
    fs::permissions(dir.Path(), fs::perms(0711));
    const fs::path folder = dir.Path() / "drop";
    fs::create_directory(folder);
    // Writing and searching without reading: files can be created and opened by name, but a
    // listing is refused. A replacement that listed the folder to find old temporaries would fail
    // here.
    fs::permissions(folder, fs::perms(0333));
    for (const TRoad road : kRoads) {
        SCOPED_TRACE(NameOf(road));
        const std::string target = folder / (std::string(NameOf(road)) + ".coe");
        const TReplaceResult result = InChild(road, [&] {
            // The group goes first, since after setuid() the process no longer has the right to
            // change it.
            if (setgid(65534) != 0 || setuid(65534) != 0) return TReplaceResult{};
            TReplacementSession session(FlushesOf(road));
            const TReplaceResult replaced = session.Replace(target, kNew);
            return replaced.Done() ? session.Settle() : replaced;
        });
        EXPECT_TRUE(result.Done()) << Described(result);
        // Only the child gave up root, so the parent can still read the file and list the folder.
        EXPECT_EQ(ReadText(target), kNew);
        EXPECT_FALSE(HasOurTemporary(folder));
    }
}

// Both roads hold their flushes here, so there is a moment between Replace() and Settle() in which
// the test can spoil the folder or the target. Named differs only by the filter in InChild().
TEST(FileReplacement, AHeldFileWhoseLinkOrRenameFailsLeavesTheOldFileAndNoTemporary) {
    const TTempDir dir;
    for (const TRoad road : {TRoad::Held, TRoad::Named}) {
        SCOPED_TRACE(NameOf(road));
        // Its folder gone before the settlement: the unnamed file has nowhere to be linked.
        const fs::path gone = dir.Path() / "gone";
        fs::create_directory(gone);
        const TReplaceResult linked = InChild(road, [&] {
            TReplacementSession session(TReplacementSession::TFlushes::Held);
            const TReplaceResult replaced = session.Replace(gone / "logo.coe", kNew);
            // Done with a negative error marks a step of the test itself that went otherwise than
            // planned: -2 for Replace(), -3 for removing the folder, -4 for Placed(). No real
            // failure looks like that, and the expected CannotWrite then isn't met.
            if (!replaced.Done()) return TReplaceResult{TReplaceOutcome::Done, -2};
            std::error_code error;
            // Removes only an empty folder, so success also shows that the unnamed file has no
            // entry in it yet.
            fs::remove(gone, error);
            return error ? TReplaceResult{TReplaceOutcome::Done, -3} : session.Settle();
        });
        if (road == TRoad::Held) {
            EXPECT_EQ(linked.outcome, TReplaceOutcome::CannotWrite) << Described(linked);
            EXPECT_EQ(linked.error, ENOENT);
            EXPECT_FALSE(fs::exists(gone));
        } else {
            // A named temporary keeps its folder from going.
            EXPECT_EQ(linked.error, -3);
            // The child left without settling, so the session's end alone had to remove the
            // temporary.
            EXPECT_FALSE(HasOurTemporary(gone));
            fs::remove_all(gone);
        }

        // The target a folder by the settlement: the rename fails.
        const std::string target = dir / "logo.coe";
        WriteText(dir / "other.coe", kOld);
        const TReplaceResult renamed = InChild(road, [&] {
            TReplacementSession session(TReplacementSession::TFlushes::Held);
            if (!session.Replace(dir / "other.coe", kNew).Done() ||
                !session.Replace(target, kNew).Done())
                return TReplaceResult{TReplaceOutcome::Done, -2};
            // Made only after Replace() has accepted the target, so that the failure falls in the
            // settlement. A file can't be renamed over a folder.
            fs::create_directory(target);
            WriteText(fs::path(target) / "inside", kOld);
            const TReplaceResult settled = session.Settle();
            // Which files are in place is known, one by one.
            if (session.Placed() != std::vector<bool>{true, false})
                return TReplaceResult{TReplaceOutcome::Done, -4};
            return settled;
        });
        EXPECT_EQ(renamed.outcome, TReplaceOutcome::CannotWrite) << Described(renamed);
        EXPECT_EQ(ReadText(fs::path(target) / "inside"), kOld);
        // The rest of the group goes on.
        EXPECT_EQ(ReadText(dir / "other.coe"), kNew);
        EXPECT_FALSE(HasOurTemporary(dir.Path()));
        fs::remove_all(target);
    }
}

// Two files, so that the held road has a group to settle: a failed flush must keep even the first
// of them from being put in place.
TEST(FileReplacement, AFailedFlushLeavesEveryOldFileAndNoTemporary) {
    const TTempDir dir;
    for (const TRoad road : kRoads) {
        SCOPED_TRACE(NameOf(road));
        const std::vector<std::string> targets{dir / "a.coe", dir / "b.coe"};
        for (const auto& target : targets) WriteText(target, kOld);
        const TReplaceResult result = InChild(road, [&] {
            // On the named road this filter joins the one already installed. The kernel runs both,
            // so unnamed files stay refused while every fsync gives EIO.
            if (!SystemFaults::Fail(SYS_fsync, EIO))
                return TReplaceResult{TReplaceOutcome::Done, -2};
            TReplacementSession session(FlushesOf(road));
            for (const auto& target : targets) {
                // The error may come out here or only at Settle(), depending on when the road
                // flushes; either way it is brought back.
                const TReplaceResult replaced = session.Replace(target, kNew);
                if (!replaced.Done()) return replaced;
            }
            return session.Settle();
        });
        EXPECT_EQ(result.outcome, TReplaceOutcome::CannotWrite) << Described(result);
        EXPECT_EQ(result.error, EIO);
        for (const auto& target : targets) EXPECT_EQ(ReadText(target), kOld);
        EXPECT_EQ(EntriesOf(dir.Path()), (std::vector<std::string>{"a.coe", "b.coe"}));
    }
}

// What strace saw a child do while it replaced one file: the flushes and the renames, in order,
// each with the path of its descriptor or its names.
std::vector<std::string> TracedCalls(const std::string& target, TRoad road) {
    // The log has a folder of its own, so it never turns up beside the target.
    const TTempDir scratch;
    const std::string log = scratch / "trace";
    // -y adds the path behind each descriptor, which tells a flush of the folder from one of the
    // file. -qq keeps exit messages out of the log, where they would be counted as calls.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -o '" + log +
                                "' -e trace=fsync,fdatasync,rename,renameat,renameat2 '" +
                                OLED_REPLACE_ONCE + "' '" + target + "' " + NameOf(road) +
                                " >/dev/null 2>&1";
    // An empty list fails the caller's check for three calls.
    if (std::system(command.c_str()) != 0) return {};
    std::vector<std::string> calls;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        // "1234  fsync(3</tmp/x>) = 0": drop the pid.
        const auto call = line.find_first_not_of("0123456789 ");
        if (call != std::string::npos) calls.push_back(line.substr(call));
    }
    return calls;
}

TEST(FileReplacement, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
    if (!CanTrace()) GTEST_SKIP() << "strace is missing or can't trace here";
    const TTempDir dir;
    // strace prints resolved paths, so a scratch folder reached through a link would never match.
    const std::string folder = fs::canonical(dir.Path());
    const std::string target = folder + "/logo.coe";
    for (const TRoad road : kRoads) {
        SCOPED_TRACE(NameOf(road));
        WriteText(target, kOld);
        const std::vector<std::string> calls = TracedCalls(target, road);
        ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
        EXPECT_TRUE(calls[0].starts_with("fsync(")) << calls[0];
        // A file inside the folder would show as "<folder/name>", so this text can stand only for
        // the folder itself.
        EXPECT_EQ(calls[0].find("<" + folder + ">"), std::string::npos) << calls[0];
        EXPECT_NE(calls[1].find("rename"), std::string::npos) << calls[1];
        // The bare name in quotes shows that the rename works relative to an open folder, not by
        // the whole path.
        EXPECT_NE(calls[1].find("\"logo.coe\""), std::string::npos) << calls[1];
        EXPECT_TRUE(calls[2].starts_with("fsync(")) << calls[2];
        EXPECT_NE(calls[2].find("<" + folder + ">)"), std::string::npos) << calls[2];
        EXPECT_EQ(ReadText(target).size(), 1728u);
    }
}

TEST(FileReplacement, KeepsTheOwnerGroupAndModeOfTheReplacedFile) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const TTempDir dir;
    const std::string target = dir / "logo.coe";
    // Owner and group differ from root's together and one at a time, so that neither can be right
    // by accident. The last mode has the set-group-ID bit.
    const struct {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    } owners[] = {{65534, 65534, 0640}, {65534, 0, 0604}, {0, 65534, 0660}, {65534, 65534, 02664}};
    for (const TRoad road : kRoads) {
        for (const auto& owner : owners) {
            // The mode is printed in decimal: 0640 appears as 416.
            SCOPED_TRACE(std::string(NameOf(road)) + " mode " + std::to_string(owner.mode));
            WriteText(target, kOld);
            ASSERT_EQ(chown(target.c_str(), owner.uid, owner.gid), 0);
            // After chown(), which may clear the set-ID bits.
            ASSERT_EQ(chmod(target.c_str(), owner.mode), 0);

            ASSERT_TRUE(Replaced(road, target).Done());

            struct stat status {};
            ASSERT_EQ(stat(target.c_str(), &status), 0);
            EXPECT_EQ(status.st_uid, owner.uid);
            EXPECT_EQ(status.st_gid, owner.gid);
            // The mask drops the file type and keeps the set-ID and sticky bits with the
            // permissions.
            EXPECT_EQ(status.st_mode & 07777, owner.mode);
            EXPECT_EQ(ReadText(target), kNew);
        }
    }
}

TEST(FileReplacement, LinksThatResolveAreWrittenThroughOthersAreLeftAlone) {
    const TTempDir dir;
    const std::string real = dir / "real.coe";
    const std::string link = dir / "link.coe";
    for (const TRoad road : kRoads) {
        SCOPED_TRACE(NameOf(road));
        WriteText(real, kOld);
        fs::create_symlink("real.coe", link);
        EXPECT_TRUE(Replaced(road, link).Done());
        EXPECT_EQ(fs::read_symlink(link), "real.coe");
        EXPECT_EQ(ReadText(real), kNew);
        // The refused cases start from an empty folder and reuse the link's name.
        fs::remove(link);
        fs::remove(real);

        const struct {
            const char* name;
            std::vector<std::pair<std::string, std::string>> links;  // name, what it points to
        } refused[] = {
            {"dangling", {{"link.coe", "missing.coe"}}},
            {"dangling into a missing folder", {{"link.coe", "missing/real.coe"}}},
            {"loop", {{"link.coe", "back.coe"}, {"back.coe", "link.coe"}}},
            {"to itself", {{"link.coe", "link.coe"}}},
        };
        for (const auto& r : refused) {
            SCOPED_TRACE(r.name);
            for (const auto& [name, to] : r.links) fs::create_symlink(to, dir / name);
            const auto before = EntriesOf(dir.Path());
            EXPECT_EQ(Replaced(road, link).outcome, TReplaceOutcome::CannotCreate);
            // An unchanged listing shows that the missing file a link points to wasn't created.
            EXPECT_EQ(EntriesOf(dir.Path()), before);
            for (const auto& [name, to] : r.links) {
                EXPECT_TRUE(fs::is_symlink(dir / name));
                EXPECT_EQ(fs::read_symlink(dir / name), to);
                fs::remove(dir / name);
            }
        }
    }
}

TEST(FileReplacement, AHardLinkedFileIsReplacedAndItsOtherNamesKeepTheOldContents) {
    const TTempDir dir;
    const std::string target = dir / "logo.coe";
    WriteText(target, kOld);
    fs::create_hard_link(target, dir / "copy.coe");
    EXPECT_TRUE(ReplaceWhole(target, kNew).Done());
    EXPECT_EQ(ReadText(target), kNew);
    EXPECT_EQ(ReadText(dir / "copy.coe"), kOld);
    // The rename gave the name a new file, which has no other names; writing in place would have
    // left 2 here and changed copy.coe too.
    EXPECT_EQ(fs::hard_link_count(target), 1u);
}

// Root may write to such files, and a rename asks only for rights to the folder, so the kernel
// alone wouldn't refuse. The replacement has to look at the mode itself.
TEST(FileReplacement, AFileWithoutWritePermissionStaysForEveryUser) {
    const TTempDir dir;
    const std::string target = dir / "logo.coe";
    for (const mode_t mode : {0444, 0400, 0000, 0555}) {
        SCOPED_TRACE(mode);
        WriteText(target, kOld);
        fs::permissions(target, fs::perms(mode));
        const TReplaceResult result = ReplaceWhole(target, kNew);
        EXPECT_EQ(result.outcome, TReplaceOutcome::CannotCreate);
        EXPECT_EQ(result.error, EACCES);
        // Lets an ordinary user read the file again, and write it in the next round.
        fs::permissions(target, fs::perms(0644));
        EXPECT_EQ(ReadText(target), kOld);
        EXPECT_EQ(EntriesOf(dir.Path()), std::vector<std::string>{"logo.coe"});
    }
}

}  // namespace
