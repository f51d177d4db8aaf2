/*
 * Maps pictures of 0x00RRGGBB colours to palette indices, with or without dithering, and supplies
 * the colour lists such indices refer to. IndexedGridOf sends each pixel, inverted if asked,
 * through a TNearest built for that call: directly, after an ordered offset, or with the error
 * carried over from earlier pixels. TNearest and NearestColour both measure with ColourDistance
 * and settle ties by the lowest index, so they agree on the same palette. Nothing is kept between
 * calls.
 */
#include "core/Palette.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "core/ink/DitherTables.h"

namespace {

// Channel 0 is red, 1 green and 2 blue: for c = 1 the shift is 8, so 0x102030 gives 0x20.
int Channel(std::uint32_t rgb, int c) { return static_cast<int>(rgb >> (16 - 8 * c) & 0xFF); }

// Each channel must already lie in 0 to 255, or it would spill into its neighbour; the callers
// clamp first.
std::uint32_t Packed(const std::array<int, 3>& channels) {
    return static_cast<std::uint32_t>(channels[0]) << 16 |
           static_cast<std::uint32_t>(channels[1]) << 8 | static_cast<std::uint32_t>(channels[2]);
}

// How far the ordered screen moves a channel at its strongest: the palette's typical step.
int ScreenStep(std::span<const std::uint32_t> colours) {
    // A lone colour has no neighbour to measure against; a step of 0 turns the ordered screen into
    // a plain nearest match.
    if (colours.size() < 2) return 0;
    long total = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        // Starts above the largest possible channel difference, 255, so the first other colour
        // replaces it. A duplicated colour has a nearest distance of 0 and pulls the average down.
        int nearest = 256;
        for (std::size_t j = 0; j < colours.size(); ++j) {
            if (j == i) continue;
            int largest = 0;
            for (int c = 0; c < 3; ++c)
                largest =
                    std::max(largest, std::abs(Channel(colours[i], c) - Channel(colours[j], c)));
            nearest = std::min(nearest, largest);
        }
        total += nearest;
    }
    // The mean distance to the nearest other colour, rounded down: greys 0, 85, 170 and 255 give
    // 85.
    return static_cast<int>(total / static_cast<long>(colours.size()));
}

// The nearest colour of every pixel: the palette sorted by green, searched outwards from the
// pixel's green until green alone is farther than the best found, which finds what NearestColour
// finds (of equals the lowest index) in a few steps; and remembered for the colours seen last, as
// a picture has runs.
class TNearest {
public:
    explicit TNearest(std::span<const std::uint32_t> colours) {
        for (std::size_t n = 0; n < colours.size(); ++n)
            byGreen_.push_back({colours[n], static_cast<std::uint32_t>(n)});
        std::sort(byGreen_.begin(), byGreen_.end(), [](const TEntry& a, const TEntry& b) {
            return Channel(a.colour, 1) < Channel(b.colour, 1);
        });
        // A 0x00RRGGBB colour has a zero top byte and can't equal this key, so a slot not yet
        // filled counts as a miss.
        keys_.fill(0xFFFFFFFFu);
    }
    std::uint32_t operator()(std::uint32_t rgb) {
        // The product wraps at 32 bits and its top 12 bits pick one of the 4096 slots. Colours
        // that share a slot simply replace each other, which costs a new search but not a wrong
        // answer.
        const std::size_t slot = (rgb * 2654435761u) >> 20;
        if (keys_[slot] != rgb) {
            keys_[slot] = rgb;
            indices_[slot] = Search(rgb);
        }
        return indices_[slot];
    }

private:
    struct TEntry {
        std::uint32_t colour;
        std::uint32_t index;
    };

    std::uint32_t Search(std::uint32_t rgb) const {
        const int green = Channel(rgb, 1);
        // The first entry whose green is not below the pixel's; the search goes up from here and
        // down from the entry before it.
        const auto start = std::partition_point(
            byGreen_.begin(), byGreen_.end(),
            [green](const TEntry& entry) { return Channel(entry.colour, 1) < green; });
        std::uint64_t best = ~std::uint64_t{0};
        std::uint32_t bestIndex = 0;
        const auto consider = [&](const TEntry& entry) {
            const std::uint64_t distance = ColourDistance(rgb, entry.colour);
            // Entries come in order of green, not of index, so a tie has to compare indices to
            // keep the lowest.
            if (distance < best || (distance == best && entry.index < bestIndex)) {
                best = distance;
                bestIndex = entry.index;
            }
        };
        // Green's share of the distance alone; past the best, no farther entry can tie it.
        const auto beyond = [&](const TEntry& entry) {
            const auto d = static_cast<std::uint64_t>(std::abs(Channel(entry.colour, 1) - green));
            // Strictly greater, so an entry that could still tie is looked at. With a best of
            // 58700, a green difference of 10 gives exactly 58700 and goes on, while 11 gives
            // 71027 and stops that direction.
            return 587 * d * d > best;
        };
        for (auto up = start; up != byGreen_.end() && !beyond(*up); ++up) consider(*up);
        for (auto down = start; down != byGreen_.begin() && !beyond(*(down - 1)); --down)
            consider(*(down - 1));
        return bestIndex;
    }

    std::vector<TEntry> byGreen_;
    std::array<std::uint32_t, 4096> keys_;
    std::array<std::uint32_t, 4096> indices_{};
};

// Error diffusion in raster order, in sixteenths of a channel level so that every run gives the
// same indices.
template <std::size_t N>
void Diffused(TPixelGrid& grid, std::span<const std::uint32_t> colours,
              const std::array<TDitherShare, N>& shares, const auto& colourAt) {
    const std::size_t w = static_cast<std::size_t>(grid.width);
    // One running error per pixel and channel, in sixteenths: an error of 10 with a share of 7
    // adds 70 here, which the division by 16 later turns into 4 levels.
    std::vector<std::array<int, 3>> error(grid.values.size(), {0, 0, 0});
    TNearest nearest(colours);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x);
            const std::uint32_t colour = colourAt(at);
            std::array<int, 3> wanted{};
            for (int c = 0; c < 3; ++c)
                wanted[static_cast<std::size_t>(c)] = std::clamp(
                    Channel(colour, c) + error[at][static_cast<std::size_t>(c)] / 16, 0, 255);
            const std::uint32_t index = nearest(Packed(wanted));
            grid.values[at] = index;
            // Each channel's error shared as every depth's dither shares it; what falls past the
            // panel's edges is let go.
            for (const TDitherShare& share : shares) {
                const int nx = x + share.dx, ny = y + share.dy;
                // There is no check for a row above the panel, so the shares must not point
                // upwards. They must also point to pixels still to come, as an error added to a
                // finished pixel has no effect.
                if (nx < 0 || nx >= grid.width || ny >= grid.height) continue;
                const std::size_t to =
                    static_cast<std::size_t>(ny) * w + static_cast<std::size_t>(nx);
                for (int c = 0; c < 3; ++c) {
                    const auto k = static_cast<std::size_t>(c);
                    // The error is measured from the clamped colour, so whatever the clamp cut off
                    // is not passed on. Reading colours[index] needs a palette with at least one
                    // colour.
                    error[to][k] += (wanted[k] - Channel(colours[index], c)) * share.sixteenths;
                }
            }
        }
}

}  // namespace

// A given palette comes back as it is, whatever its length; an empty one is replaced by the
// format's own colour for each value, 4 of them at 2 bits.
std::vector<std::uint32_t> PaletteColours(TPixelFormat format,
                                          std::span<const std::uint32_t> palette) {
    if (!palette.empty()) return {palette.begin(), palette.end()};
    std::vector<std::uint32_t> greys(std::size_t{1} << BitsPerPixel(format));
    for (std::size_t n = 0; n < greys.size(); ++n)
        greys[n] = ColourOfValue(static_cast<std::uint32_t>(n), format);
    return greys;
}

// Unlike PaletteColours, the length is fixed by the format: at 4 bits, 10 given colours are
// followed by 6 black ones, and colours past the 16th are dropped.
std::vector<std::uint32_t> PaletteEntries(TPixelFormat format,
                                          std::span<const std::uint32_t> palette) {
    std::vector<std::uint32_t> entries = PaletteColours(format, palette);
    entries.resize(std::size_t{1} << BitsPerPixel(format), 0);
    return entries;
}

// A weighted sum of squared channel differences, with no root taken as it serves for comparison.
// The weights add up to 1000, so black to white is 65025000. Search relies on green's weight here
// being the same 587 it uses to stop early.
std::uint64_t ColourDistance(std::uint32_t first, std::uint32_t second) {
    constexpr std::uint64_t kWeights[] = {299, 587, 114};
    std::uint64_t distance = 0;
    for (int c = 0; c < 3; ++c) {
        const auto d = static_cast<std::uint64_t>(std::abs(Channel(first, c) - Channel(second, c)));
        distance += kWeights[c] * d * d;
    }
    return distance;
}

std::uint32_t NearestColour(std::uint32_t rgb, std::span<const std::uint32_t> colours) {
    std::uint32_t best = 0;
    std::uint64_t bestDistance = ~std::uint64_t{0};
    for (std::size_t n = 0; n < colours.size(); ++n) {
        const std::uint64_t distance = ColourDistance(rgb, colours[n]);
        // Strictly less, so the first of equal colours wins. An empty list leaves the index at 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint32_t>(n);
        }
    }
    return best;
}

// The result holds indices into colours, not colours. The dithered cases address pixels as y *
// width + x, so rgb must hold width * height of them.
TPixelGrid IndexedGridOf(int width, int height, std::span<const std::uint32_t> rgb,
                         std::span<const std::uint32_t> colours, TDither dither, bool invert) {
    TPixelGrid grid{width, height, std::vector<std::uint32_t>(rgb.size())};
    // The mask keeps the top byte zero after the inversion: 0x00102030 becomes 0x00EFDFCF.
    const auto colourAt = [&](std::size_t i) { return invert ? ~rgb[i] & 0x00FFFFFF : rgb[i]; };
    switch (dither) {
        case TDither::None: {
            TNearest nearest(colours);
            for (std::size_t i = 0; i < rgb.size(); ++i) grid.values[i] = nearest(colourAt(i));
            break;
        }
        case TDither::Ordered: {
            const int step = ScreenStep(colours);
            TNearest nearest(colours);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const std::size_t at =
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x);
                    // As every depth's screen: the higher a cell's rank, the darker.
                    const int offset = -(2 * kBayerRanks[static_cast<std::size_t>(y % 8)]
                                                        [static_cast<std::size_t>(x % 8)] -
                                         63) *
                                       step / 128;
                    // All three channels move by the same offset. With a step of 85, rank 0 gives
                    // +41 and rank 63 gives -41, and the clamp keeps the sums within a byte for
                    // Packed.
                    std::array<int, 3> moved{};
                    for (int c = 0; c < 3; ++c)
                        moved[static_cast<std::size_t>(c)] =
                            std::clamp(Channel(colourAt(at), c) + offset, 0, 255);
                    grid.values[at] = nearest(Packed(moved));
                }
            break;
        }
        case TDither::FloydSteinberg:
            Diffused(grid, colours, kFloydSteinbergShares, colourAt);
            break;
        case TDither::Atkinson:
            Diffused(grid, colours, kAtkinsonShares, colourAt);
            break;
    }
    return grid;
}
