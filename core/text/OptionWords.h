#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Packing.h"
#include "core/PanelPicture.h"
#include "core/PixelFormat.h"
#include "core/ink/InkOptions.h"
#include "core/memory/MemoryFormat.h"
#include "core/text/TextAlign.h"

// The words an option takes for its values, kept once: the argument parser, the help, the
// studio's choices and saved settings, the command line written back from options and the library
// all read these tables, so a value added here is known to all of them at once.

template <typename TValue>
struct TWord {
    std::string_view word;
    TValue value;
};

template <typename TValue>
struct TOptionWords {
    std::string_view option;  // the long option's name, without "--"
    // A value's first word is the one written back; later ones are accepted spellings.
    std::span<const TWord<TValue>> words;
    bool anyCase = false;  // "a1c8" is A1C8

    constexpr std::optional<TValue> Named(std::string_view word) const {
        for (const TWord<TValue>& known : words)
            if (Same(known.word, word)) return known.value;
        return std::nullopt;
    }

    // Empty for a value that has no word (a dither of None: the option left out).
    constexpr std::string_view WordOf(const TValue& value) const {
        for (const TWord<TValue>& known : words)
            if (known.value == value) return known.word;
        return {};
    }

private:
    constexpr bool Same(std::string_view known, std::string_view given) const {
        if (known.size() != given.size()) return false;
        for (std::size_t i = 0; i < known.size(); ++i) {
            char c = given[i];
            if (anyCase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c != known[i]) return false;
        }
        return true;
    }
};

inline constexpr TWord<TLayout> kLayoutWordList[] = {
    {"pages", TLayout::Pages},
    {"rows", TLayout::Rows},
};
inline constexpr TOptionWords<TLayout> kLayoutWords{"layout", kLayoutWordList};

inline constexpr TWord<TBitOrder> kBitOrderWordList[] = {
    {"lsb", TBitOrder::Lsb},
    {"msb", TBitOrder::Msb},
};
inline constexpr TOptionWords<TBitOrder> kBitOrderWords{"bit-order", kBitOrderWordList};

inline constexpr TWord<int> kTurnWordList[] = {{"0", 0}, {"90", 90}, {"180", 180}, {"270", 270}};
inline constexpr TOptionWords<int> kTurnWords{"turn", kTurnWordList};

inline constexpr TWord<TPixelFormat> kPixelWordList[] = {
    {"mono", TPixelFormat::Mono},     {"grey2", TPixelFormat::Grey2},
    {"grey4", TPixelFormat::Grey4},   {"grey8", TPixelFormat::Grey8},
    {"rgb332", TPixelFormat::Rgb332}, {"rgb565", TPixelFormat::Rgb565},
    {"rgb888", TPixelFormat::Rgb888}, {"bgr565", TPixelFormat::Bgr565},
    {"bgr888", TPixelFormat::Bgr888}, {"index1", TPixelFormat::Index1},
    {"index2", TPixelFormat::Index2}, {"index4", TPixelFormat::Index4},
    {"index8", TPixelFormat::Index8},
};
inline constexpr TOptionWords<TPixelFormat> kPixelWords{"pixel", kPixelWordList};

inline constexpr TWord<TByteOrder> kByteOrderWordList[] = {
    {"big", TByteOrder::Big},
    {"little", TByteOrder::Little},
};
inline constexpr TOptionWords<TByteOrder> kByteOrderWords{"byte-order", kByteOrderWordList};

// The LVGL major versions whose image descriptors the lvgl style writes.
inline constexpr TWord<int> kLvglVersionWordList[] = {{"9", 9}, {"8", 8}};
inline constexpr TOptionWords<int> kLvglVersionWords{"lvgl", kLvglVersionWordList};

// LVGL's own names of its colour formats, in any case.
inline constexpr TWord<TLvglFormat> kLvglFormatWordList[] = {
    {"I1", TLvglFormat::I1},
    {"I2", TLvglFormat::I2},
    {"I4", TLvglFormat::I4},
    {"I8", TLvglFormat::I8},
    {"L8", TLvglFormat::L8},
    {"A1", TLvglFormat::A1},
    {"A2", TLvglFormat::A2},
    {"A4", TLvglFormat::A4},
    {"A8", TLvglFormat::A8},
    {"RGB565", TLvglFormat::Rgb565},
    {"RGB565A8", TLvglFormat::Rgb565A8},
    {"RGB888", TLvglFormat::Rgb888},
    {"ARGB8888", TLvglFormat::Argb8888},
};
inline constexpr TOptionWords<TLvglFormat> kLvglFormatWords{"lvgl-cf", kLvglFormatWordList, true};

inline constexpr TWord<TFormat> kFormatWordList[] = {
    {"coe", TFormat::Coe}, {"mif", TFormat::Mif},         {"mem", TFormat::Mem},
    {"hex", TFormat::Hex}, {"bin", TFormat::Bin},         {"c", TFormat::C},
    {"xbm", TFormat::Xbm}, {"gfxfont", TFormat::GfxFont}, {"u8g2font", TFormat::U8g2Font},
};
inline constexpr TOptionWords<TFormat> kFormatWords{"format", kFormatWordList};

inline constexpr TWord<TCStyle> kCStyleWordList[] = {
    {"plain", TCStyle::Plain},
    {"arduino", TCStyle::Arduino},
    {"lvgl", TCStyle::Lvgl},
};
inline constexpr TOptionWords<TCStyle> kCStyleWords{"c-style", kCStyleWordList};

// The C array's element types; the word is the type.
inline constexpr TWord<std::string_view> kCTypeWordList[] = {
    {"uint8_t", "uint8_t"},
    {"unsigned char", "unsigned char"},
    {"char", "char"},
};
inline constexpr TOptionWords<std::string_view> kCTypeWords{"c-type", kCTypeWordList};

inline constexpr TWord<TPanelInit> kScanWordList[] = {
    {"A1C8", TPanelInit::A1C8},
    {"A0C0", TPanelInit::A0C0},
    {"A0C8", TPanelInit::A0C8},
    {"A1C0", TPanelInit::A1C0},
};
inline constexpr TOptionWords<TPanelInit> kScanWords{"scan", kScanWordList, true};

// The colours a panel's pixels light in; --panel-colour also takes #rrggbb.
inline constexpr TWord<TRgb> kPanelColourWordList[] = {
    {"white", TRgb{0xFF, 0xFF, 0xFF}},
    {"blue", TRgb{0x3C, 0xA0, 0xFF}},
    {"yellow", TRgb{0xFF, 0xD8, 0x00}},
};
inline constexpr TOptionWords<TRgb> kPanelColourWords{"panel-colour", kPanelColourWordList};

// Whether the background is black.
inline constexpr TWord<bool> kBackgroundWordList[] = {{"white", false}, {"black", true}};
inline constexpr TOptionWords<bool> kBackgroundWords{"background", kBackgroundWordList};

inline constexpr TWord<TDither> kDitherWordList[] = {
    {"floyd-steinberg", TDither::FloydSteinberg},
    {"atkinson", TDither::Atkinson},
    {"ordered", TDither::Ordered},
};
inline constexpr TOptionWords<TDither> kDitherWords{"dither", kDitherWordList};

inline constexpr TWord<TAlign> kAlignWordList[] = {
    {"left", TAlign::Left},
    {"centre", TAlign::Centre},
    {"center", TAlign::Centre},
    {"right", TAlign::Right},
};
inline constexpr TOptionWords<TAlign> kAlignWords{"align", kAlignWordList};
