/*
 * Turns the bytes of a palette file into 0x00RRGGBB colours in index order. PaletteOfFile chooses
 * the reader by content: a PNG or GIF signature leads to that picture's colour table, and anything
 * else must look like text. Text with COE or MIF keywords is read as 24-bit memory words, other
 * text line by line with one colour a line. Text errors carry a line number for the message, while
 * picture errors name only the kind of fault.
 */
#include "core/memory/PaletteFile.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/Exception.h"
#include "core/memory/CoeReader.h"
#include "core/memory/Formats.h"
#include "core/memory/TextCursor.h"

namespace {

// Line breaks are left out because PaletteOfText has already split the text at them.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Six hex digits and then the line's end, a blank or a comma: a colour, not a word.
bool SixHexDigits(std::string_view text) {
    // The length is tested first, so text[6] below is read only when it exists. "ff8000 orange"
    // passes; "ff80001" doesn't, its seventh character being neither blank nor comma.
    if (text.size() < 6) return false;
    for (std::size_t i = 0; i < 6; ++i)
        if (!IsHexDigit(text[i])) return false;
    return text.size() == 6 || IsBlank(text[6]) || text[6] == ',';
}

// Expects digits already checked by SixHexDigits. The comparisons lean on the ASCII order of '9',
// 'F' and 'f': 'B' and 'b' both give 11.
std::uint32_t HexOf(std::string_view digits) {
    std::uint32_t value = 0;
    for (const char c : digits)
        value = value << 4 | static_cast<std::uint32_t>(c <= '9'   ? c - '0'
                                                        : c <= 'F' ? c - 'A' + 10
                                                                   : c - 'a' + 10);
    return value;
}

// One line's colour: R,G,B or R G B in decimal, then anything (a name).
std::uint32_t DecimalColour(std::string_view line, int number) {
    const auto fail = [&](TMessage id, std::string_view word) {
        throw ECoeFormatError(number, id, {Quoted(word)});
    };
    std::uint32_t colour = 0;
    std::string_view rest = line;
    for (int channel = 0; channel < 3; ++channel) {
        // A comma is skipped only after the first channel, so a line can't begin with one.
        while (!rest.empty() && (IsBlank(rest.front()) || (channel > 0 && rest.front() == ',')))
            rest.remove_prefix(1);
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        // A number must end cleanly: "12a" is refused rather than read as 12.
        const bool ends = digits == rest.size() || IsBlank(rest[digits]) || rest[digits] == ',';
        if (digits == 0 || !ends) fail(TMessage::PaletteNotColour, line);
        std::uint32_t level = 0;
        // Stops as soon as the level passes 255, so a long run of digits can't overflow; the
        // highest it reaches is 2559.
        for (std::size_t i = 0; i < digits && level <= 255; ++i)
            level = level * 10 + static_cast<std::uint32_t>(rest[i] - '0');
        if (level > 255) fail(TMessage::PaletteChannelTooLarge, rest.substr(0, digits));
        // 255,128,0 grows as 0xFF, 0xFF80, 0xFF8000.
        colour = colour << 8 | level;
        rest.remove_prefix(digits);
    }
    return colour;
}

// A palette memory as oled2coe writes it beside an indexed memory: COE or MIF of 24-bit words.
std::vector<std::uint32_t> PaletteOfMemory(std::string_view text, std::size_t most) {
    const std::vector<std::uint8_t> bytes =
        text.find("memory_initialization_vector") != std::string_view::npos
            ? ReadCoeValues(text, 24)
            : MifBytes(text, 24);
    std::vector<std::uint32_t> colours;
    // Each word arrives as three bytes, high byte first: FF 80 00 becomes 0xFF8000.
    for (std::size_t at = 0; at + 3 <= bytes.size() && colours.size() < most; at += 3)
        colours.push_back(std::uint32_t{bytes[at]} << 16 | std::uint32_t{bytes[at + 1]} << 8 |
                          bytes[at + 2]);
    if (colours.empty()) throw ECoeFormatError(1, TMessage::PaletteNoColours);
    return colours;
}

// Blank and comment lines are counted too, so the number in an error is the one an editor shows.
std::vector<std::uint32_t> PaletteOfText(std::string_view text, std::size_t most) {
    std::vector<std::uint32_t> colours;
    int number = 0;
    bool gimp = false;
    for (std::size_t at = 0; at < text.size();) {
        // Without a further line break the search gives npos, which min turns into the end of the
        // text.
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        std::string_view line = text.substr(at, end - at);
        // "\r\n" counts as one break, a lone '\r' or '\n' as one as well.
        at = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
        ++number;
        // The comment is cut before trimming, so a line holding only a comment becomes empty and
        // is skipped.
        line = Trimmed(line.substr(0, std::min(line.find(';'), line.find("//"))));
        if (number == 1 && line == "GIMP Palette") gimp = true;
        // Name: and Columns: lines are passed over only after a GIMP first line; in other texts
        // they fail as colours.
        if (line.empty() ||
            (gimp && (number == 1 || line.starts_with("Name:") || line.starts_with("Columns:"))))
            continue;
        std::uint32_t colour = 0;
        if (line.starts_with('#')) {
            if (!SixHexDigits(line.substr(1))) continue;  // a comment
            colour = HexOf(line.substr(1, 6));
        } else if (SixHexDigits(line)) {
            colour = HexOf(line.substr(0, 6));  // a $readmemh palette's word
        } else if (line.starts_with("0x") || line.starts_with("0X")) {
            if (!SixHexDigits(line.substr(2)))
                throw ECoeFormatError(number, TMessage::PaletteNotColour, {Quoted(line)});
            colour = HexOf(line.substr(2, 6));
        } else {
            colour = DecimalColour(line, number);
        }
        // Checked before adding: with most = 16 the seventeenth colour is refused at its own line,
        // and the message gets 17 and 16.
        if (colours.size() == most)
            throw ECoeFormatError(number, TMessage::PaletteTooManyColours,
                                  {std::to_string(most + 1), std::to_string(most)});
        colours.push_back(colour);
    }
    if (colours.empty()) throw ECoeFormatError(std::max(number, 1), TMessage::PaletteNoColours);
    return colours;
}

// `count` colours of three bytes, red first, from `at`; a table that would run past the end is
// the file's fault.
std::vector<std::uint32_t> ColourTable(std::span<const std::uint8_t> bytes, std::size_t at,
                                       std::size_t count, TMessage bad) {
    // Dividing the bytes left avoids an overflow in count * 3, and testing `at` first keeps the
    // subtraction from wrapping. Ten bytes left hold three colours, so a count of 4 is refused.
    if (at > bytes.size() || count > (bytes.size() - at) / 3) ThrowInvalidGraphic(bad);
    std::vector<std::uint32_t> colours;
    for (std::size_t n = 0; n < count; ++n, at += 3)
        colours.push_back(std::uint32_t{bytes[at]} << 16 | std::uint32_t{bytes[at + 1]} << 8 |
                          bytes[at + 2]);
    return colours;
}

// The caller makes sure four bytes are there. Widening before the shift keeps a high first byte
// out of the sign bit of an int.
std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// The PLTE chunk, which comes before the image data if at all.
std::vector<std::uint32_t> PngPalette(std::span<const std::uint8_t> bytes) {
    // Starts after the 8-byte signature. A chunk is a 4-byte length, a 4-byte type, the data and a
    // 4-byte checksum, which isn't verified here.
    for (std::size_t at = 8; at + 8 <= bytes.size();) {
        const std::uint64_t length = BigEndian32(bytes, at);
        const std::string_view type(reinterpret_cast<const char*>(bytes.data() + at + 4), 4);
        // Must precede any use of length: it keeps the data inside the file and the step to the
        // next chunk from wrapping.
        if (length > bytes.size() - at - 8) ThrowInvalidGraphic(TMessage::BadPng);
        if (type == "PLTE") {
            if (length % 3 != 0 || length == 0 || length > 3 * 256)
                ThrowInvalidGraphic(TMessage::BadPng);
            return ColourTable(bytes, at + 8, static_cast<std::size_t>(length / 3),
                               TMessage::BadPng);
        }
        if (type == "IDAT" || type == "IEND") break;
        // 12 is length, type and checksum: IHDR at 8 with 13 data bytes puts the next chunk at 33.
        at += static_cast<std::size_t>(length) + 12;
    }
    throw EInvalidGraphic(TMessage::PictureNoPalette);
}

// The global colour table, else the first image's own.
std::vector<std::uint32_t> GifPalette(std::span<const std::uint8_t> bytes) {
    // The 6-byte signature and the 7-byte screen descriptor, whose flags are byte 10; a global
    // table follows directly.
    constexpr std::size_t kScreen = 13;
    if (bytes.size() < kScreen) ThrowInvalidGraphic(TMessage::BadGif);
    // The low three flag bits give the number of colours: 0 means 2, 7 means 256.
    const auto tableSize = [](std::uint8_t flags) { return std::size_t{2} << (flags & 7); };
    if (bytes[10] & 0x80)
        return ColourTable(bytes, kScreen, tableSize(bytes[10]), TMessage::BadGif);
    // Without a global table, steps over extensions to the first image. A file cut short inside an
    // extension ends the loop and is reported as having no palette.
    for (std::size_t at = kScreen; at < bytes.size();) {
        if (bytes[at] == 0x21) {  // an extension: its label, then sub-blocks to an empty one
            // Skips the introducer and label, then each sub-block with its length byte, then the
            // empty one: 21 F9 04, four data bytes and 00 take 2 + 5 + 1 = 8 bytes.
            at += 2;
            while (at < bytes.size() && bytes[at] != 0) at += std::size_t{bytes[at]} + 1;
            ++at;
        } else if (bytes[at] == 0x2C) {
            // An image descriptor takes 10 bytes with its flags last, so its own table starts at
            // at + 10.
            if (at + 10 > bytes.size()) ThrowInvalidGraphic(TMessage::BadGif);
            const std::uint8_t flags = bytes[at + 9];
            // The first image decides; a table of a later one isn't looked for.
            if (!(flags & 0x80)) break;
            return ColourTable(bytes, at + 10, tableSize(flags), TMessage::BadGif);
        } else {
            break;
        }
    }
    throw EInvalidGraphic(TMessage::PictureNoPalette);
}

// The length test comes first so that the view never reaches past a short file.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view signature) {
    return bytes.size() >= signature.size() &&
           std::string_view(reinterpret_cast<const char*>(bytes.data()), signature.size()) ==
               signature;
}

}  // namespace

std::vector<std::uint32_t> PaletteOfFile(std::span<const std::uint8_t> bytes, std::size_t most) {
    std::vector<std::uint32_t> colours;
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) {
        colours = PngPalette(bytes);
    } else if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) {
        colours = GifPalette(bytes);
    } else {
        // Control bytes other than tabs and line or page breaks mark a file as no text. Bytes from
        // 0x80 up pass, so a colour's name may be in UTF-8. An empty file passes too and fails
        // later for having no colours.
        const bool text = std::none_of(bytes.begin(), bytes.end(), [](std::uint8_t byte) {
            return byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\v' && byte != '\f' &&
                   byte != '\r';
        });
        if (!text) throw EInvalidGraphic(TMessage::PaletteNotText);
        const std::string_view words(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // A MIF needs both words, so a plain list with just one of them in a colour's name is
        // still read line by line.
        if (words.find("memory_initialization_radix") != std::string_view::npos ||
            (words.find("CONTENT") != std::string_view::npos &&
             words.find("WIDTH") != std::string_view::npos))
            return PaletteOfMemory(words, most);
        return PaletteOfText({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, most);
    }
    // A picture's table is as long as its format makes it: the colours past the indices' reach
    // are the ones its pixels can't use here.
    if (colours.size() > most) colours.resize(most);
    return colours;
}
