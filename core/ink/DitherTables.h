#pragma once

#include <array>

// The dithers' tables, one set for every depth: the ink rule's (1 bit) and the grey and colour
// formats' (2 to 8 bits a channel) read the same shares and the same screen.

// One neighbour's share of a pixel's error: dx, dy and the share in sixteenths.
struct TDitherShare {
    int dx, dy, sixteenths;
};
inline constexpr std::array<TDitherShare, 4> kFloydSteinbergShares = {
    {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}};
// Atkinson spreads six eighths and lets the rest go, which keeps highlights and shadows clean.
inline constexpr std::array<TDitherShare, 6> kAtkinsonShares = {
    {{1, 0, 2}, {2, 0, 2}, {-1, 1, 2}, {0, 1, 2}, {1, 1, 2}, {0, 2, 2}}};

// The 8 x 8 Bayer matrix: each cell's rank (0 to 63) in the order that spreads dots most evenly.
inline constexpr std::array<std::array<int, 8>, 8> kBayerRanks = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};
