/*
 * Checks that a file being replaced holds either its old contents or the new ones when the process
 * is killed at a step, and that owner, mode, links and other people's files are respected. Several
 * tests run over more than one road, chosen through process-wide switches that the fixture resets
 * after each test. Kills are tried in a forked child whose step hook raises SIGKILL, and the order
 * of flushes and renames is read from an strace log of a helper program. The test process then
 * looks at the folder from outside.
 */
#include "core/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fixtures/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The two differ in length (22 and 1728 bytes) and share no byte, so a file cut short or mixed
// from both equals neither.
const std::string kOld = "the old complete file\n";
const std::string kNew(1728, 'n');

// Held: unnamed, with the flushes left to FlushHeldFolders(), as in a batch worker.
enum class TRoadChoice { Unnamed, Named, Held };

const char* NameOf(TRoadChoice road) {
    return road == TRoadChoice::Unnamed ? "unnamed" : road == TRoadChoice::Named ? "named" : "held";
}

// Each test picks its road; the next one starts from the default again.
class ReplaceFileTest : public ::testing::Test {
protected:
    // Both settings are process-wide, so one left behind would steer the next test too.
    void TearDown() override {
        AtomicFileTesting::SetUnnamedTemporaries(true);
        AtomicFileTesting::SetStepHook(nullptr);
    }
    static void Take(TRoadChoice road) {
        AtomicFileTesting::SetUnnamedTemporaries(road != TRoadChoice::Named);
    }
    // The hold covers just the one write and is lifted before the flush. A failed flush overrides
    // the outcome: Done from ReplaceWhole() becomes CannotWrite here.
    static TReplaceOutcome Replace(TRoadChoice road, const std::string& path) {
        Take(road);
        HoldFolderFlushes(road == TRoadChoice::Held);
        const TReplaceOutcome outcome = ReplaceWhole(path, kNew);
        HoldFolderFlushes(false);
        return FlushHeldFolders() ? outcome : TReplaceOutcome::CannotWrite;
    }
    TTempDir dir_;
};

TReplaceStep killAt;

// Replaces `path` in a child process that is killed when it reaches `step`; true when it was.
bool KilledAt(TReplaceStep step, TRoadChoice road, const std::string& path) {
    // The child gets a copy of the switches, so what it sets and the kill itself don't touch the
    // test process.
    const pid_t child = fork();
    if (child == 0) {
        AtomicFileTesting::SetUnnamedTemporaries(road != TRoadChoice::Named);
        killAt = step;
        AtomicFileTesting::SetStepHook([](TReplaceStep reached) {
            if (reached == killAt) raise(SIGKILL);
        });
        HoldFolderFlushes(road == TRoadChoice::Held);
        ReplaceWhole(path, kNew);
        // The held road has left its flushes until now, so a step that belongs to them can still
        // be reached here.
        FlushHeldFolders();
        // Reached only when the step never came; _exit ends the child without running the test
        // program's exit handlers, and the normal exit makes KilledAt() false.
        _exit(0);
    }
    int status = 0;
    // Also reaps the child, so its process number no longer counts as running when the next write
    // sweeps the folder.
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Runs 3 roads x 2 starting states x 6 steps = 36 kills. The rename is the dividing line: killed
// at "named" the target is as it was, killed at "renamed" it is already the new file.
TEST_F(ReplaceFileTest, AKillAtAnyStepLeavesAWholeFileAndNoTemporaryPastTheNextWrite) {
    const struct {
        TReplaceStep step;
        const char* name;
        bool replaced;  // the new file is in place once killed here
    } steps[] = {
        {TReplaceStep::Opened, "opened", false},   {TReplaceStep::Written, "written", false},
        {TReplaceStep::Flushed, "flushed", false}, {TReplaceStep::Named, "named", false},
        {TReplaceStep::Renamed, "renamed", true},  {TReplaceStep::FolderFlushed, "done", true},
    };
    int serial = 0;
    for (const TRoadChoice road : {TRoadChoice::Unnamed, TRoadChoice::Named, TRoadChoice::Held}) {
        for (const bool existed : {true, false}) {
            for (const auto& step : steps) {
                SCOPED_TRACE(std::string(NameOf(road)) + (existed ? ", replacing" : ", new") +
                             ", killed when " + step.name);
                // A folder of its own for each case, so each sweep is the first in its folder.
                const fs::path folder = dir_.Path() / std::to_string(serial++);
                fs::create_directory(folder);
                const std::string target = folder / "logo.coe";
                if (existed) WriteText(target, kOld);

                ASSERT_TRUE(KilledAt(step.step, road, target));
                if (step.replaced) {
                    EXPECT_EQ(ReadText(target), kNew);
                } else if (existed) {
                    EXPECT_EQ(ReadText(target), kOld);
                } else {
                    EXPECT_FALSE(fs::exists(target));
                }

                // The next write into the folder, of another file, clears what the kill left.
                Take(road);
                EXPECT_EQ(ReplaceWhole(folder / "other.coe", kNew), TReplaceOutcome::Done);
                std::vector<std::string> expected{"other.coe"};
                // logo.coe is there if it was before the kill or the rename had happened; it sorts
                // before other.coe, hence the front.
                if (existed || step.replaced) expected.insert(expected.begin(), "logo.coe");
                EXPECT_EQ(EntriesOf(folder), expected);
            }
        }
    }
}

TEST_F(ReplaceFileTest, SweepsOnlyOurTemporariesOfProcessesThatNoLongerRun) {
    // Reaped at once, so the number stops belonging to a running process and the file named after
    // it counts as left over.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    const std::string ofDead = ".oledcoe-" + std::to_string(dead) + "-3.tmp";
    // The parent process is taken as a writer still running, so the file named after it must stay.
    const std::string ofLive = ".oledcoe-" + std::to_string(getppid()) + "-3.tmp";
    // Each misses the pattern in one place: no process number, an empty one, no leading dot, a
    // letter after the digits.
    const std::vector<std::string> notOurs{".oledcoe-notes.tmp", ".oledcoe--3.tmp",
                                           "oledcoe-1-1.tmp", ".oledcoe-1x-3.tmp"};
    for (const auto& name : notOurs) WriteText(dir_ / name, "a user's file");
    WriteText(dir_ / ofDead, "left by a kill");
    WriteText(dir_ / ofLive, "being written");

    Take(TRoadChoice::Named);
    ASSERT_EQ(ReplaceWhole(dir_ / "logo.coe", kNew), TReplaceOutcome::Done);

    std::vector<std::string> expected = notOurs;
    expected.push_back(ofLive);
    expected.push_back("logo.coe");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(EntriesOf(dir_.Path()), expected);
}

// What strace saw a child do while it replaced one file: the flushes and the renames, in order,
// each with the path of its descriptor or its names.
std::vector<std::string> TracedCalls(const std::string& target, TRoadChoice road) {
    const TTempDir scratch;
    const std::string log = scratch / "trace";
    // The leak check of a sanitizer build traces the process itself, which it can't under strace.
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 strace -f -qq -y -o '" + log +
                                "' -e trace=fsync,fdatasync,rename,renameat,renameat2 '" +
                                OLED_REPLACE_ONCE + "' '" + target + "' " + NameOf(road) +
                                " >/dev/null 2>&1";
    // An empty list makes the caller's check for three calls fail, so a failed trace can't pass
    // unseen.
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

TEST_F(ReplaceFileTest, FlushesTheFileBeforeTheRenameAndTheFolderAfterIt) {
    if (std::system("strace -qq -o /dev/null true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "strace is missing or can't trace here";
    // strace prints the resolved path of a descriptor, so a temporary folder reached through a
    // link must be resolved before the texts are compared.
    const std::string folder = fs::canonical(dir_.Path());
    const std::string target = folder + "/logo.coe";
    for (const TRoadChoice road : {TRoadChoice::Unnamed, TRoadChoice::Named, TRoadChoice::Held}) {
        SCOPED_TRACE(NameOf(road));
        WriteText(target, kOld);
        const std::vector<std::string> calls = TracedCalls(target, road);
        ASSERT_EQ(calls.size(), 3u) << ::testing::PrintToString(calls);
        EXPECT_TRUE(calls[0].starts_with("fsync(")) << calls[0];
        // The closing bracket matters: for folder /tmp/x the text </tmp/x> is the folder itself,
        // while a file in it reads </tmp/x/name>.
        EXPECT_EQ(calls[0].find("<" + folder + ">"), std::string::npos) << calls[0];
        EXPECT_NE(calls[1].find("rename"), std::string::npos) << calls[1];
        EXPECT_NE(calls[1].find("\"logo.coe\""), std::string::npos) << calls[1];
        EXPECT_TRUE(calls[2].starts_with("fsync(")) << calls[2];
        EXPECT_NE(calls[2].find("<" + folder + ">)"), std::string::npos) << calls[2];
        EXPECT_EQ(ReadText(target).size(), 1728u);
    }
}

TEST_F(ReplaceFileTest, KeepsTheOwnerGroupAndModeOfTheReplacedFile) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    const std::string target = dir_ / "logo.coe";
    const struct {
        uid_t uid;
        gid_t gid;
        mode_t mode;
    } owners[] = {{65534, 65534, 0640}, {65534, 0, 0604}, {0, 65534, 0660}, {65534, 65534, 02664}};
    for (const TRoadChoice road : {TRoadChoice::Unnamed, TRoadChoice::Named, TRoadChoice::Held}) {
        for (const auto& owner : owners) {
            SCOPED_TRACE(std::string(NameOf(road)) + " mode " + std::to_string(owner.mode));
            WriteText(target, kOld);
            // Owner before mode, because a change of owner can clear set-ID bits such as the one
            // in 02664.
            ASSERT_EQ(chown(target.c_str(), owner.uid, owner.gid), 0);
            ASSERT_EQ(chmod(target.c_str(), owner.mode), 0);

            ASSERT_EQ(Replace(road, target), TReplaceOutcome::Done);

            struct stat status {};
            ASSERT_EQ(stat(target.c_str(), &status), 0);
            EXPECT_EQ(status.st_uid, owner.uid);
            EXPECT_EQ(status.st_gid, owner.gid);
            // Strips the file type and keeps the set-ID bits, so 02664 is compared whole.
            EXPECT_EQ(status.st_mode & 07777, owner.mode);
            EXPECT_EQ(ReadText(target), kNew);
        }
    }
}

TEST_F(ReplaceFileTest, LinksThatResolveAreWrittenThroughOthersAreLeftAlone) {
    const std::string real = dir_ / "real.coe";
    const std::string link = dir_ / "link.coe";
    for (const TRoadChoice road : {TRoadChoice::Unnamed, TRoadChoice::Named}) {
        SCOPED_TRACE(NameOf(road));
        Take(road);
        WriteText(real, kOld);
        fs::create_symlink("real.coe", link);
        EXPECT_EQ(ReplaceWhole(link, kNew), TReplaceOutcome::Done);
        // Had the rename hit the link itself, it would be a plain file now and read_symlink would
        // throw.
        EXPECT_EQ(fs::read_symlink(link), "real.coe");
        EXPECT_EQ(ReadText(real), kNew);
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
            for (const auto& [name, to] : r.links) fs::create_symlink(to, dir_ / name);
            // Taken with the links in place, so both a temporary left behind and a target created
            // through the link would show.
            const auto before = EntriesOf(dir_.Path());
            EXPECT_EQ(ReplaceWhole(link, kNew), TReplaceOutcome::CannotCreate);
            EXPECT_EQ(EntriesOf(dir_.Path()), before);
            for (const auto& [name, to] : r.links) {
                EXPECT_TRUE(fs::is_symlink(dir_ / name));
                EXPECT_EQ(fs::read_symlink(dir_ / name), to);
                fs::remove(dir_ / name);
            }
        }
    }
}

TEST_F(ReplaceFileTest, AHardLinkedFileIsReplacedAndItsOtherNamesKeepTheOldContents) {
    const std::string target = dir_ / "logo.coe";
    WriteText(target, kOld);
    fs::create_hard_link(target, dir_ / "copy.coe");
    EXPECT_EQ(ReplaceWhole(target, kNew), TReplaceOutcome::Done);
    EXPECT_EQ(ReadText(target), kNew);
    EXPECT_EQ(ReadText(dir_ / "copy.coe"), kOld);
    // The rename gives this name a new inode; copy.coe keeps the old one, so the count falls from
    // 2 to 1.
    EXPECT_EQ(fs::hard_link_count(target), 1u);
}

// Mode bits don't stop root, so run as root this passes only if the mode itself is looked at.
TEST_F(ReplaceFileTest, AFileWithoutWritePermissionStaysForEveryUser) {
    const std::string target = dir_ / "logo.coe";
    for (const mode_t mode : {0444, 0400, 0000, 0555}) {
        SCOPED_TRACE(mode);
        WriteText(target, kOld);
        fs::permissions(target, fs::perms(mode));
        EXPECT_EQ(ReplaceWhole(target, kNew), TReplaceOutcome::CannotCreate);
        // Made readable again for the comparison and writable for the next round.
        fs::permissions(target, fs::perms(0644));
        EXPECT_EQ(ReadText(target), kOld);
        EXPECT_EQ(EntriesOf(dir_.Path()), std::vector<std::string>{"logo.coe"});
    }
}

}  // namespace
