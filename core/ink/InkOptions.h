#pragma once

#include <optional>

// How error diffusion or a screen spreads grey into ink.
enum class TDither { None, FloydSteinberg, Atkinson, Ordered };

// How a picture's pixels become ink. The defaults are the window's rule: the top-left region,
// only pure white is blank, beyond the picture's edges is ink.
struct TInkOptions {
    // Ink where 299 R + 587 G + 114 B < 1000 N; with a dither, its decision level.
    std::optional<int> threshold;
    // What transparent pixels are composited onto, and what lies beyond the edges under a
    // threshold or dither (and around a fitted picture).
    bool blackBackground = false;
    TDither dither = TDither::None;
    bool invert = false;  // swaps ink and blank after the rule
    int offsetX = 0;      // the region's top-left corner in the picture
    int offsetY = 0;
    bool fit = false;    // the whole picture scaled into the panel instead of a region
    bool quiet = false;  // no warnings

    // The window's rule: no threshold and no dither.
    bool WhiteRule() const { return !threshold && dither == TDither::None; }

    friend bool operator==(const TInkOptions&, const TInkOptions&) = default;
};

// The panel's size in pixels.
struct TPanelSize {
    int width = 128;
    int height = 32;
};
