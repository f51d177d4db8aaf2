// Files replaced whole through the public API: at once, held until settled, and refused.
#include "oledcoe/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/fixtures/TestSupport.h"

namespace {

TEST(WriterSession, HeldFilesAppearOnlyWhenSettled) {
    TTempDir dir;
    // One file that exists and one that does not, so that both replacing and creating are held
    // back.
    WriteText(dir / "a.coe", "old a");
    oledcoe::WriterSession session(oledcoe::WriterSession::Flushes::Held);
    session.Write(dir / "a.coe", "new a");
    // In a held session Done means that the text was taken, not that the file is in place: the
    // checks below still find the old a.coe and no b.coe.
    EXPECT_TRUE(session.Replace(dir / "b.coe", "new b").Done());
    EXPECT_EQ(session.Held(), 2u);
    EXPECT_EQ(ReadText(dir / "a.coe"), "old a");
    EXPECT_FALSE(std::filesystem::exists(dir / "b.coe"));
    EXPECT_TRUE(session.Settle().Done());
    // One entry for each file held, and the session is empty again afterwards.
    EXPECT_EQ(session.Placed(), (std::vector<bool>{true, true}));
    EXPECT_EQ(session.Held(), 0u);
    EXPECT_EQ(ReadText(dir / "a.coe"), "new a");
    EXPECT_EQ(ReadText(dir / "b.coe"), "new b");
    // Dropped unsettled, a held file leaves the old one as it was.
    {
        oledcoe::WriterSession dropped(oledcoe::WriterSession::Flushes::Held);
        // The session ends with this block and Settle is never called.
        dropped.Write(dir / "a.coe", "lost");
    }
    EXPECT_EQ(ReadText(dir / "a.coe"), "new a");
    // Just a.coe and b.coe: neither session may leave a working file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST(WriterSession, RefusalsNameTheFileAndLeaveTheOldOne) {
    TTempDir dir;
    const std::string locked = dir / "locked.coe";
    WriteText(locked, "old");
    ::chmod(locked.c_str(), 0444);
    // One file that exists but is read-only, and one whose folder does not exist. Both must give
    // the same outcome.
    const struct {
        std::string path;
        oledcoe::WriteResult::Outcome outcome;
    } rows[] = {
        {locked, oledcoe::WriteResult::Outcome::CannotCreate},
        {dir / "absent/x.coe", oledcoe::WriteResult::Outcome::CannotCreate},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        oledcoe::WriterSession session;
        EXPECT_EQ(session.Replace(row.path, "new").outcome, row.outcome);
        try {
            // The same refusal by the other way in: Replace returns its outcome, WriteFile throws.
            oledcoe::WriteFile(row.path, "new");
            ADD_FAILURE() << "written";
        } catch (const oledcoe::Error& error) {
            EXPECT_EQ(error.Code(), oledcoe::ErrorCode::FileCreate);
            EXPECT_NE(std::string(error.what()).find(row.path), std::string::npos) << error.what();
        }
    }
    // Checked after both attempts on the read-only file.
    EXPECT_EQ(ReadText(locked), "old");
}

}  // namespace
