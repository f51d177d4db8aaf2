/*
 * Checks path bytes turned into text for display, and that decoding a path and encoding it again
 * restores its bytes.
 */
#include <gtest/gtest.h>

#include "platform/controls/DisplayText.h"
#include "tests/controls/QtTestSupport.h"

namespace {

TEST(DisplayText, ShowsPathBytesDecodedWithAReplacementForWhatDoesNotDecode) {
    TestApplication();
    struct TCase {
        std::string bytes;
        std::string shown;
    };
    // Neither \xff nor \xfe can occur in UTF-8; each gets its own U+FFFD, so two bad bytes show
    // two marks.
    const std::vector<TCase> cases = {
        {"/home/user/logo.bmp", "/home/user/logo.bmp"},
        {"/写真/ロゴ.BMP", "/写真/ロゴ.BMP"},
        {"/tmp/\xff\xfe.bmp", "/tmp/\uFFFD\uFFFD.bmp"},
    };
    for (const TCase& c : cases) EXPECT_EQ(DisplayText(c.bytes), c.shown) << c.bytes;
}

TEST(DisplayText, FileNamesFromTheDialogGoBackToTheirBytes) {
    TestApplication();
    for (std::string bytes : {"/home/user/logo.bmp", "/写真/ロゴ.bmp"})
        EXPECT_EQ(EncodePath(DecodePath(bytes)), bytes);
}

}  // namespace
