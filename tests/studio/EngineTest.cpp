#include "studio/Engine.h"

#include <gtest/gtest.h>

#include <new>

#include "core/Exception.h"
#include "studio/CommandLine.h"
#include "studio/Document.h"
#include "tests/fixtures/BitmapBuilder.h"
#include "tests/fixtures/TestSupport.h"

namespace {

// A picture packed with an init's turn and mirror comes out upright on a module with that init.
TEST(ShownWithInit, EveryInitShowsItsOwnPackingUpright) {
    struct TInitRow {
        TPanelInit init;
        int turn;
        bool mirror;
    };
    const TInitRow rows[] = {{TPanelInit::A1C8, 0, false},
                             {TPanelInit::A0C0, 180, false},
                             {TPanelInit::A0C8, 0, true},
                             {TPanelInit::A1C0, 180, true}};
    TInkGrid picture(16, 8);
    picture.Set(0, 0, true);
    picture.Set(3, 1, true);
    picture.Set(15, 7, true);
    picture.Set(9, 2, true);
    for (const TInitRow& row : rows) {
        TPacking packing;
        packing.width = 16;
        packing.height = 8;
        packing.turn = row.turn;
        packing.mirror = row.mirror;
        EXPECT_EQ(ShownWithInit(PanelGrid(picture, packing), row.init), picture)
            << row.turn << (row.mirror ? " mirrored" : "");
    }
}

// The studio's model converts without a window: what it exports under its settings is what the
// engine makes of the picture under the same options, and each edit that changes something is
// heard once.
TEST(StudioDocument, ExportsWhatTheEngineMakesUnderItsSettings) {
    TTempDir folder;
    const std::string picture = folder / "p.bmp";
    WriteBytes(picture, TBitmapBuilder::Rgb24(140, 20, [](int x, int y) -> TColor {
                            return (x + y) % 5 == 0 ? clBlack : x > 100 ? 0x00606060 : clWhite;
                        }).File());
    TStudioDocument document;
    int heard = 0;
    document.changed = [&heard] { ++heard; };
    document.OpenPictures({picture});
    EXPECT_EQ(heard, 1);
    document.Edit([](TStudioSettings& s) { s.ink.threshold = 90; });
    document.Edit([](TStudioSettings& s) { s.ink.threshold = 90; });  // no change: not heard
    document.Edit([](TStudioSettings& s) { s.format = TFormat::Mif; });
    EXPECT_EQ(heard, 3);
    EXPECT_FALSE(document.TextAlone());

    TMemoryImage memory;
    const TConvertOptions options = ConvertOptionsOf(document.Settings());
    AddFrames(memory, TSource::File(picture), options, false);
    const std::string path = folder / "out.mif";
    EXPECT_EQ(document.ExportText(path), MemoryFileText(memory, options, TFormat::Mif, path));
    // A text alone takes the place of the picture.
    document.Edit(
        [](TStudioSettings& s) { s.text = TStudioText{"Hi", {}, {}, {}, {}, 0, 0, false}; });
    EXPECT_TRUE(document.TextAlone());
    EXPECT_EQ(document.PicturePaths(), std::vector<std::string>{picture});
}

// A grey or colour frame packs as oled2coe packs it and tells each pixel's light: a grey level
// spread over the panel colour's brightness, a colour as itself, and the half-bright ones lit in
// the grid that mono views draw.
TEST(TConverter, AGreyOrColourFrameTellsHowEachPixelLights) {
    const std::uint32_t colours[] = {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFFFF0000};
    auto image = std::make_shared<TArgbImage>();
    image->width = 4;
    image->height = 1;
    image->pixels.assign(std::begin(colours), std::end(colours));
    const TSourceFrame frame{"p.png", 0, image};
    TStudioSettings settings;
    settings.packing.width = 4;
    settings.packing.height = 1;
    settings.packing.turn = 0;
    settings.packing.layout = TLayout::Rows;
    settings.packing.bitOrder = TBitOrder::Msb;
    struct TRow {
        TPixelFormat pixel;
        std::vector<std::uint8_t> bytes;
        std::vector<TRgb> lit;
    };
    const TRow rows[] = {
        {TPixelFormat::Grey4,
         {0x08, 0xF4},
         {{0, 0, 0}, {136, 136, 136}, {255, 255, 255}, {68, 68, 68}}},
        {TPixelFormat::Rgb332,
         {0x00, 0x92, 0xFF, 0xE0},
         {{0, 0, 0}, {146, 146, 170}, {255, 255, 255}, {255, 0, 0}}},
    };
    for (const TRow& row : rows) {
        settings.packing.pixel = row.pixel;
        const TConvertedFrame converted = TConverter().Convert(frame, settings);
        EXPECT_EQ(converted.bytes, row.bytes) << PixelFormatName(row.pixel);
        ASSERT_TRUE(converted.lit);
        EXPECT_EQ(converted.lit->pixels, row.lit) << PixelFormatName(row.pixel);
        EXPECT_EQ(converted.panel.At(0, 0), 0);
        EXPECT_EQ(converted.panel.At(1, 0), 1);
        EXPECT_EQ(converted.panel.At(3, 0), 0);
        // On a blue panel a grey lights in blue's shares; a colour stays itself.
        const TRgb blue{0x3C, 0xA0, 0xFF};
        const std::vector<TLitFrame> onBlue = LitFramesOf(converted.bytes, settings, blue);
        ASSERT_EQ(onBlue.size(), 1u);
        EXPECT_EQ(onBlue[0].At(2, 0), row.pixel == TPixelFormat::Grey4 ? blue : TRgb{});
    }
    settings.packing.pixel = TPixelFormat::Mono;
    EXPECT_FALSE(TConverter().Convert(frame, settings).lit);
}

// Memory that runs out is told as such, whoever ran out of it.
TEST(MessageOf, MemoryThatRanOutIsToldPlainly) {
    EXPECT_EQ(MessageOf(std::bad_alloc(), false), "there is not enough memory");
    EXPECT_EQ(MessageOf(EOutOfMemory(), false), "there is not enough memory");
}

TEST(CommandLine, DefaultsGiveOnlyTheOutputAndThePicture) {
    EXPECT_EQ(CommandLineOf({}, {"logo.bmp"}, "logo.coe"), "oled2coe -o logo.coe logo.bmp");
}

// The .mem extension already says the format, so it stays unnamed; .txt doesn't say it, so the
// same settings need --format mem.
TEST(CommandLine, FormatIsNamedOnlyWhenTheExtensionDoesNotSayIt) {
    TStudioSettings settings;
    settings.format = TFormat::Mem;
    EXPECT_EQ(CommandLineOf(settings, {"a.png"}, "rom/a.mem"), "oled2coe -o rom/a.mem a.png");
    EXPECT_EQ(CommandLineOf(settings, {"a.png"}, "rom/a.txt"),
              "oled2coe --format mem -o rom/a.txt a.png");
}

// Rows go with the highest bit first unless told otherwise, so Msb adds nothing to the line and
// Lsb must be spelt out.
TEST(CommandLine, BitOrderIsNamedOnlyAgainstItsLayoutsOwn) {
    TStudioSettings settings;
    settings.packing.layout = TLayout::Rows;
    settings.packing.bitOrder = TBitOrder::Msb;
    EXPECT_EQ(CommandLineOf(settings, {"a.png"}, "a.coe"), "oled2coe --layout rows -o a.coe a.png");
    settings.packing.bitOrder = TBitOrder::Lsb;
    EXPECT_EQ(CommandLineOf(settings, {"a.png"}, "a.coe"),
              "oled2coe --layout rows --bit-order lsb -o a.coe a.png");
}

// The engine's own words: an XBM file's rows and the C options, only where they differ from what
// oled2coe takes for the file; a path like an option after "--".
TEST(CommandLine, IsTheEnginesArgumentsWithTheOutputBeforeThePictures) {
    TStudioSettings settings;
    settings.packing.layout = TLayout::Rows;
    settings.packing.bitOrder = TBitOrder::Lsb;
    settings.format = TFormat::Xbm;
    EXPECT_EQ(CommandLineOf(settings, {"-a.png"}, "a.xbm"),
              "oled2coe --turn 180 -o a.xbm -- -a.png");
    settings.format = TFormat::C;
    settings.c.type = "unsigned char";
    settings.name = "logo";
    settings.c.progmem = true;
    EXPECT_EQ(CommandLineOf(settings, {"my logo.png"}, "out/a.h"),
              "oled2coe --layout rows --bit-order lsb --name logo --c-type 'unsigned char' "
              "--progmem -o out/a.h 'my logo.png'");
    EXPECT_EQ(ShowCommandLineOf(settings, "a.mem", TFormat::Mem),
              "oled2coe --show --layout rows --bit-order lsb a.mem");
}

TEST(ShellWord, QuotesWhatTheShellWouldRead) {
    EXPECT_EQ(ShellWord("rom/logo_1.coe"), "rom/logo_1.coe");
    EXPECT_EQ(ShellWord("my logo.png"), "'my logo.png'");
    // A single quote can't stand inside single quotes, so the word is closed, an escaped quote
    // added and the word opened again. The dollar sign stays inside the quotes, where the shell
    // doesn't expand it.
    EXPECT_EQ(ShellWord("it's $HOME"), "'it'\\''s $HOME'");
    EXPECT_EQ(ShellWord("ロゴ.png"), "'ロゴ.png'");
    // Without the quotes an empty word would vanish from the command and shift the arguments after
    // it.
    EXPECT_EQ(ShellWord(""), "''");
}

}  // namespace
