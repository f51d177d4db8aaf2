/*
 * Checks how FontFileNamed caches font files by name, in an environment the fixture makes its own.
 * Most tests look a name up so that the cache file is written, then alter that file or its
 * surroundings and look the name up again. A path planted in the cache shows that the cache
 * answered; the real DejaVu Sans path after that shows that fontconfig was asked again. SetUp has
 * to come before any lookup, and TearDown puts the variables back because the environment belongs
 * to the whole process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/fonts/Font.h"
#include "platform/fonts/FontError.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// A font by name is fontconfig's answer the first time, then the user's cache's while what
// fontconfig reads keeps its modification times. Each test has a cache folder (and a user
// configuration folder) of its own.
class FontNameCache : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, as getenv's pointer may not outlive the change.
            // One entry is added per name, set or not, so that saved_ and kVariables share their
            // indexes.
            saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(kVariables); ++i) {
            // A variable that was unset is removed again, not left empty.
            if (saved_[i]) {
                ::setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                ::unsetenv(kVariables[i]);
            }
        }
    }
    std::string CacheFile() const { return folder_ / "cache/oledcoe/font-names"; }
    // The cache's answer for DejaVu Sans made another file's, so that an answer from the cache
    // shows.
    void PointCacheAt(const std::string& file) const {
        std::string text = ReadText(CacheFile());
        const std::size_t at = text.find(OLED_DEJAVU_SANS);
        // Needs a lookup of DejaVu Sans beforehand. A failed ASSERT leaves just this function; the
        // calling test goes on.
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, std::string(OLED_DEJAVU_SANS).size(), file);
        WriteText(CacheFile(), text);
    }

    static constexpr const char* kVariables[] = {"XDG_CACHE_HOME", "XDG_CONFIG_HOME",
                                                 "FONTCONFIG_FILE", "FONTCONFIG_PATH",
                                                 "FONTCONFIG_SYSROOT"};
    TTempDir folder_;
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(FontNameCache, KeepsFontconfigsAnswerAndGivesItBack) {
    EXPECT_EQ(FontFileNamed("DejaVu Sans").path, OLED_DEJAVU_SANS);
    PointCacheAt(OLED_DEJAVU_SANS_MONO);
    EXPECT_EQ(FontFileNamed("DejaVu Sans").path, OLED_DEJAVU_SANS_MONO);
    // Other names are kept beside it.
    const std::string gothic = FontFileNamed("IPAGothic").path;
    // The new entry is a line of its own, and writing it must leave the altered DejaVu Sans entry
    // alone.
    EXPECT_NE(ReadText(CacheFile()).find("IPAGothic\t0\t" + gothic + "\n"), std::string::npos);
    EXPECT_EQ(FontFileNamed("DejaVu Sans").path, OLED_DEJAVU_SANS_MONO);
}

TEST_F(FontNameCache, AsksAgainWhenWhatFontconfigReadsChanges) {
    FontFileNamed("DejaVu Sans");
    PointCacheAt(OLED_DEJAVU_SANS_MONO);
    // A user configuration folder appears.
    std::filesystem::create_directories(folder_.Path() / "config/fontconfig");
    EXPECT_EQ(FontFileNamed("DejaVu Sans").path, OLED_DEJAVU_SANS);
}

TEST_F(FontNameCache, AsksAgainWhenTheCachedFileIsGone) {
    FontFileNamed("DejaVu Sans");
    PointCacheAt(folder_ / "gone.ttf");
    EXPECT_EQ(FontFileNamed("DejaVu Sans").path, OLED_DEJAVU_SANS);
}

TEST_F(FontNameCache, IsNotUsedWhenFontconfigIsPointedElsewhere) {
    ::setenv("FONTCONFIG_FILE", "/etc/fonts/fonts.conf", 1);
    EXPECT_EQ(FontFileNamed("DejaVu Sans").path, OLED_DEJAVU_SANS);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
}

TEST_F(FontNameCache, KeepsNoAnswerForANameNoFontHas) {
    EXPECT_THROW(FontFileNamed("No Such Font Family"), EFontError);
    EXPECT_FALSE(std::filesystem::exists(CacheFile()));
}

TEST_F(FontNameCache, ACacheCutShortOrDamagedIsAskedPast) {
    FontFileNamed("DejaVu Sans");
    const std::string text = ReadText(CacheFile());
    // The damaged copies come from the same intact text, not from what the last lookup left: no
    // final line end, a stray first character, nothing at all, a second entry that stops after its
    // name, and tabs alone.
    for (const std::string& damaged :
         {text.substr(0, text.size() - 1), std::string("x") + text, std::string(),
          text.substr(0, text.find('\n') + 1) + "DejaVu Sans\t", std::string(100000, '\t')}) {
        WriteText(CacheFile(), damaged);
        EXPECT_EQ(FontFileNamed("DejaVu Sans").path, OLED_DEJAVU_SANS);
    }
}

}  // namespace
