// Glyph memories as values, against the same memory made from oled2coe's words.
#include "oledcoe/glyphs.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "oledcoe/command.h"

namespace {

// The expected side of the comparison: the words go through RunCommand and only the file's text is
// kept.
std::string FromWords(const std::vector<std::string>& words) {
    const std::vector<std::string_view> views(words.begin(), words.end());
    return oledcoe::RunCommand(views).output;
}

TEST(GlyphRom, EachOptionMakesWhatItsWordsMake) {
    const std::string font = OLED_DEJAVU_SANS_MONO;
    // Gives a fresh set of options each time, so a row differs from the defaults only by what its
    // own block changes.
    const auto options = [&font] {
        oledcoe::GlyphRomOptions rom;
        rom.font = font;
        rom.codes = "0x41-0x43";
        return rom;
    };
    struct TRow {
        const char* name;
        oledcoe::GlyphRomOptions rom;
        std::vector<std::string> words;
    };
    std::vector<TRow> rows;
    // The words name the cell while the options leave it alone, so this row also holds the default
    // cell to 8 x 16.
    rows.push_back({"the defaults", options(), {"--cell", "8x16"}});
    {
        auto rom = options();
        rom.cellWidth = 6, rom.cellHeight = 10, rom.layout = oledcoe::Layout::Rows;
        rom.bitOrder = oledcoe::BitOrder::Msb, rom.format = oledcoe::Format::C, rom.name = "abc";
        rows.push_back({"rows, msb, a C header",
                        rom,
                        {"--cell", "6x10", "--layout", "rows", "--bit-order", "msb", "--format",
                         "c", "--name", "abc"}});
    }
    {
        auto rom = options();
        // The baseline and the font size both stay within the default cell's 16 rows.
        rom.threshold = 100, rom.baseline = 12, rom.pixelSize = 14, rom.invert = true;
        rom.format = oledcoe::Format::Mif;
        rows.push_back({"grey glyphs at a size and baseline, inverted, MIF",
                        rom,
                        {"--cell", "8x16", "--threshold", "100", "--baseline", "12", "--font-size",
                         "14", "--invert", "--format", "mif"}});
    }
    {
        auto rom = options();
        // A field of its own here, while the words choose it through --format.
        rom.fontFormat = oledcoe::FontFormat::U8g2;
        rows.push_back({"a u8g2 font", rom, {"--cell", "8x16", "--format", "u8g2font"}});
    }
    {
        auto rom = options();
        // Again three codes, because the number of cells checked below is 3 for every row.
        rom.codes = "0xB0-0xB2", rom.order = "cp437";
        rows.push_back({"cp437's order", rom, {"--cell", "8x16", "--glyph-order", "cp437"}});
    }
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The words every row shares; the codes come from the row's own options, so the two sides
        // cannot ask for different glyphs.
        std::vector<std::string> all = {"--glyphs", row.rom.codes, "--font", font, "-o", "-"};
        all.insert(all.end(), row.words.begin(), row.words.end());
        const oledcoe::GlyphRom made = oledcoe::MakeGlyphRom(row.rom);
        // The whole file is compared, so an option that one side ignores shows as a difference in
        // the text.
        EXPECT_EQ(made.file, FromWords(all));
        EXPECT_EQ(made.cells.size(), 3u);
        EXPECT_EQ(made.cells.front().width, row.rom.cellWidth);
    }
}

TEST(GlyphRom, RefusesWhatTheProgramRefuses) {
    // A valid request for one glyph. Each row spoils a copy of it, so a refusal can come only from
    // that row's change.
    oledcoe::GlyphRomOptions rom;
    rom.font = OLED_DEJAVU_SANS_MONO;
    rom.codes = "0x41";
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to this plain function pointer, which also
        // settles what their auto& stands for.
        void (*change)(oledcoe::GlyphRomOptions&);
        oledcoe::ErrorCode code;
    } rows[] = {
        {"no such font", [](auto& r) { r.font = "/no/such/font.ttf"; }, oledcoe::ErrorCode::Font},
        {"bad codes", [](auto& r) { r.codes = "0x41-"; }, oledcoe::ErrorCode::Font},
        {"a cell of none", [](auto& r) { r.cellWidth = 0; }, oledcoe::ErrorCode::Usage},
        {"a threshold past 255", [](auto& r) { r.threshold = 256; }, oledcoe::ErrorCode::Usage},
        {"strict, and the cell cuts",
         [](auto& r) {
             // Two columns are too narrow for the letter A. That alone is only a warning, as the
             // end of this test shows; strict makes it an error.
             r.cellWidth = 2;
             r.strict = true;
         },
         oledcoe::ErrorCode::Font},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        oledcoe::GlyphRomOptions changed = rom;
        row.change(changed);
        try {
            oledcoe::MakeGlyphRom(changed);
            ADD_FAILURE() << "made";
        } catch (const oledcoe::Error& error) {
            EXPECT_EQ(error.Code(), row.code) << error.what();
            // A message number is required for each refusal here, those of kind Usage included.
            EXPECT_GT(error.Id(), 0);
        }
    }
    // Not strict, the cut glyph is a warning.
    rom.cellWidth = 2;
    // The rows changed copies, so apart from the narrow cell this is still the valid request, and
    // its one glyph gives one warning.
    EXPECT_EQ(oledcoe::MakeGlyphRom(rom).warnings.size(), 1u);
    // Turning warnings off empties the list, and the cut glyph is still no error.
    rom.warnings = false;
    EXPECT_TRUE(oledcoe::MakeGlyphRom(rom).warnings.empty());
}

}  // namespace
