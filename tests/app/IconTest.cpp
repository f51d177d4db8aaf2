// The icon at every theme size reads as its 256 px drawing does: the same letters, in the same
// place, about as heavy. A person holds each size beside the large one scaled down and reads it;
// a blend of a larger drawing fills in the hole of an O or the gap between two letters, so the
// small sizes must be drawn for their size.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <QImage>

namespace fs = std::filesystem;

namespace {

constexpr int kLargest = 256;

// How much of each pixel is lit letter, 0 to 1, row after row.
struct TInk {
    int size = 0;
    std::vector<double> cover;
    double At(int x, int y) const { return cover[static_cast<std::size_t>(y) * size + x]; }
};

// A letter: the box of its lit pixels, where its ink is centred and how much there is, and what
// it reads as on a grid of 3 x 5 cells ('#' lit, '.' dark, one row after another).
struct TLetter {
    double left = 0, top = 0, right = 0, bottom = 0;  // pixel edges
    double centreX = 0, centreY = 0;
    double ink = 0;  // in pixels
    std::string shape;
};

// The letters are the glyph colour (bright cyan) on the dark glass.
TInk InkOf(const QImage& image) {
    TInk ink{image.width(), {}};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const bool lit =
                c.alpha() >= 128 && c.red() < 64 && c.green() >= 160 && c.blue() >= 160;
            ink.cover.push_back(lit ? 1.0 : 0.0);
        }
    return ink;
}

// The mean cover of the part of the box [left, right) x [top, bottom) in pixel units.
double MeanCover(const TInk& ink, double left, double top, double right, double bottom) {
    double sum = 0;
    for (int y = static_cast<int>(top); y < static_cast<int>(std::ceil(bottom)); ++y)
        for (int x = static_cast<int>(left); x < static_cast<int>(std::ceil(right)); ++x) {
            const double w = std::max(0.0, std::min(x + 1.0, right) - std::max<double>(x, left));
            const double h = std::max(0.0, std::min(y + 1.0, bottom) - std::max<double>(y, top));
            sum += ink.At(x, y) * w * h;
        }
    return sum / ((right - left) * (bottom - top));
}

// Letters are the runs of columns with a lit pixel, as a reader tells them apart by the gaps.
std::vector<TLetter> LettersOf(const TInk& ink) {
    std::vector<TLetter> letters;
    const auto litColumn = [&](int x) {
        for (int y = 0; y < ink.size; ++y)
            if (ink.At(x, y) >= 0.5) return true;
        return false;
    };
    for (int x = 0; x < ink.size;) {
        if (!litColumn(x)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < ink.size && litColumn(end)) ++end;
        TLetter letter;
        letter.left = x;
        letter.right = end;
        int top = ink.size, bottom = 0;
        double sumX = 0, sumY = 0;
        for (int y = 0; y < ink.size; ++y)
            for (int i = x; i < end; ++i) {
                const double cover = ink.At(i, y);
                if (cover >= 0.5) top = std::min(top, y), bottom = std::max(bottom, y + 1);
                letter.ink += cover;
                sumX += cover * (i + 0.5);
                sumY += cover * (y + 0.5);
            }
        letter.top = top;
        letter.bottom = bottom;
        letter.centreX = sumX / letter.ink;
        letter.centreY = sumY / letter.ink;
        const double cellWidth = (letter.right - letter.left) / 3;
        const double cellHeight = (letter.bottom - letter.top) / 5;
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column) {
                const double left = letter.left + column * cellWidth;
                const double top = letter.top + row * cellHeight;
                letter.shape += MeanCover(ink, left, top, left + cellWidth, top + cellHeight) >= 0.5
                                    ? '#'
                                    : '.';
            }
        letters.push_back(letter);
        x = end;
    }
    return letters;
}

QImage Load(const fs::path& png) {
    QImage image(QString::fromStdString(png.string()));
    return image.convertToFormat(QImage::Format_ARGB32);
}

struct TIconCase {
    const char* name;
    const char* folder;                // the build's icons/ of the program
    std::vector<std::string> letters;  // as the 256 px drawing reads, in 3 x 5 cells
};

// A program's icon as the build draws it, <folder>/<n>x<n>/<name>.png.
fs::path IconFile(const TIconCase& icon, int size) {
    const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
    return fs::path(icon.folder) / sizeName / (std::string(icon.name) + ".png");
}

class IconSizes : public testing::TestWithParam<TIconCase> {};

// Tolerances, in pixels of the size under test: a letter's ink centre and the edges of its box
// within 1 pixel of where the 256 px letter's fall once scaled down (a drawing for a small size
// puts edges on whole pixels, up to half a pixel from the exact place each side), and its ink 0.6
// to 1.5 times the scaled-down letter's (one-pixel strokes where the exact width is 1.5 pixels).
TEST_P(IconSizes, EverySizeReadsAsTheLargestScaledDown) {
    const TIconCase& icon = GetParam();
    const QImage largestImage = Load(IconFile(icon, kLargest));
    ASSERT_EQ(largestImage.width(), kLargest);
    const TInk largest = InkOf(largestImage);
    const std::vector<TLetter> reference = LettersOf(largest);
    std::vector<std::string> shapes;
    for (const TLetter& letter : reference) shapes.push_back(letter.shape);
    ASSERT_EQ(shapes, icon.letters);

    for (const int size : {16, 24, 32, 48, 64, 128}) {
        SCOPED_TRACE(std::to_string(size) + " px");
        const QImage image = Load(IconFile(icon, size));
        ASSERT_EQ(image.width(), size);
        ASSERT_EQ(image.height(), size);
        const std::vector<TLetter> letters = LettersOf(InkOf(image));
        const double scale = static_cast<double>(size) / kLargest;
        ASSERT_EQ(letters.size(), reference.size()) << "letters run together or fall apart";
        for (std::size_t i = 0; i < letters.size(); ++i) {
            SCOPED_TRACE("letter " + std::to_string(i + 1));
            const TLetter& got = letters[i];
            const TLetter& want = reference[i];
            EXPECT_EQ(got.shape, want.shape);
            EXPECT_NEAR(got.centreX, want.centreX * scale, 1.0);
            EXPECT_NEAR(got.centreY, want.centreY * scale, 1.0);
            EXPECT_NEAR(got.left, want.left * scale, 1.0);
            EXPECT_NEAR(got.right, want.right * scale, 1.0);
            EXPECT_NEAR(got.top, want.top * scale, 1.0);
            EXPECT_NEAR(got.bottom, want.bottom * scale, 1.0);
            const double scaledInk = want.ink * scale * scale;  // area scales as its square
            EXPECT_GE(got.ink, 0.6 * scaledInk);
            EXPECT_LE(got.ink, 1.5 * scaledInk);
        }
    }
}

// The studio's glass shows a picture, a sun and a hill, read as the letters are.
INSTANTIATE_TEST_SUITE_P(Programs, IconSizes,
                         testing::Values(TIconCase{"org.oledcoe.oledcoe",
                                                   OLED_ICON_DIR_oledcoe,
                                                   {
                                                       "####..#..#..###",  // C
                                                       "####.##.##.####",  // O
                                                       "####..##.#..###",  // E
                                                   }},
                                         TIconCase{"org.oledcoe.studio",
                                                   OLED_ICON_DIR_studio,
                                                   {
                                                       "###############",  // the sun
                                                       ".#..#..#.######",  // the hill
                                                   }}),
                         [](const testing::TestParamInfo<TIconCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
