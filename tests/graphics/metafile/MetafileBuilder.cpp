/*
 * Assembles WMF and EMF files, and the bitmaps that go into their records, as little-endian bytes.
 * The setters and Record return the builder, so calls can be chained, and records are encoded as
 * they are added. Bytes then puts the headers in front, with sizes worked out from the collected
 * records. It adds the end record to a copy, so a builder can be asked for its bytes again or
 * given more records afterwards.
 */
#include "tests/graphics/metafile/MetafileBuilder.h"

namespace {

// Writes the low byte first and drops everything above 16 bits: 0x1234 becomes 34 12.
void Append16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Append16(out, v & 0xFFFF);
    Append16(out, v >> 16);
}

}  // namespace

// Overwrites in place and never grows the vector; an offset past the end throws from at(). Nothing
// else is updated, so a patched placeable header keeps its old checksum.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = static_cast<std::uint8_t>(value);
    bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    Put16(bytes, offset, static_cast<std::uint16_t>(value));
    Put16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// ---- placeable WMF

TWmfBuilder& TWmfBuilder::Box(std::int16_t left, std::int16_t top, std::int16_t right,
                              std::int16_t bottom, std::uint16_t unitsPerInch) {
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
    unitsPerInch_ = unitsPerInch;
    return *this;
}

TWmfBuilder& TWmfBuilder::Objects(std::uint16_t count) {
    objects_ = count;
    return *this;
}

// Parameters are taken as 32-bit values so that negative coordinates and words up to 0xFFFF can
// share one list; -1 is stored as 0xFFFF.
TWmfBuilder& TWmfBuilder::Record(std::uint16_t function,
                                 std::initializer_list<std::int32_t> words) {
    std::vector<std::uint16_t> w;
    for (const std::int32_t v : words) w.push_back(static_cast<std::uint16_t>(v));
    return Record(function, w);
}

TWmfBuilder& TWmfBuilder::Record(std::uint16_t function, const std::vector<std::uint16_t>& words) {
    // A WMF record's size is counted in 16-bit words and includes its own two words and the
    // function: two parameters give 5.
    const std::uint32_t size = static_cast<std::uint32_t>(words.size() + 3);
    records_.push_back(static_cast<std::uint16_t>(size));
    records_.push_back(static_cast<std::uint16_t>(size >> 16));
    records_.push_back(function);
    records_.insert(records_.end(), words.begin(), words.end());
    return *this;
}

TWmfBuilder& TWmfBuilder::NoEnd() {
    end_ = false;
    return *this;
}

std::vector<std::uint8_t> TWmfBuilder::Bytes() const {
    std::vector<std::uint16_t> words = {0xCDD7,
                                        0x9AC6,
                                        0,
                                        static_cast<std::uint16_t>(left_),
                                        static_cast<std::uint16_t>(top_),
                                        static_cast<std::uint16_t>(right_),
                                        static_cast<std::uint16_t>(bottom_),
                                        unitsPerInch_,
                                        0,
                                        0};
    std::uint16_t sum = 0;
    // The checksum is the XOR of the ten words before it, so it follows any change made through
    // Box. The default box gives 0x55C1.
    for (const std::uint16_t w : words) sum ^= w;
    words.push_back(sum);

    std::vector<std::uint16_t> records = records_;
    if (end_) records.insert(records.end(), {3, 0, 0});
    // The size is in words and covers the nine-word header and the records, but not the placeable
    // header. With no records but the end one it is 9 + 3 = 12.
    const std::uint32_t total = static_cast<std::uint32_t>(9 + records.size());
    words.insert(words.end(), {1, 9, 0x0300, static_cast<std::uint16_t>(total),
                               static_cast<std::uint16_t>(total >> 16), objects_, 0, 0, 0});
    words.insert(words.end(), records.begin(), records.end());

    std::vector<std::uint8_t> out;
    for (const std::uint16_t w : words) Append16(out, w);
    return out;
}

// ---- EMF

TEmfBuilder& TEmfBuilder::Frame(std::int32_t left, std::int32_t top, std::int32_t right,
                                std::int32_t bottom) {
    frame_[0] = left;
    frame_[1] = top;
    frame_[2] = right;
    frame_[3] = bottom;
    return *this;
}

TEmfBuilder& TEmfBuilder::Handles(std::uint16_t count) {
    handles_ = count;
    return *this;
}

// The 64-bit parameters let negative numbers and unsigned values above 0x7FFFFFFF stand in one
// list; each is stored as its low 32 bits.
TEmfBuilder& TEmfBuilder::Record(std::uint32_t type, std::initializer_list<std::int64_t> values) {
    std::vector<std::uint8_t> body;
    for (const std::int64_t v : values) Append32(body, static_cast<std::uint32_t>(v));
    return Record(type, body);
}

TEmfBuilder& TEmfBuilder::Record(std::uint32_t type, const std::vector<std::uint8_t>& body) {
    Append32(records_, type);
    // EMF sizes are in bytes, unlike those of WMF, and include the type and the size: two values
    // give 8 + 8 = 16. The body isn't padded, so keeping its length a multiple of four is up to
    // the caller.
    Append32(records_, static_cast<std::uint32_t>(8 + body.size()));
    records_.insert(records_.end(), body.begin(), body.end());
    return *this;
}

TEmfBuilder& TEmfBuilder::NoEnd() {
    end_ = false;
    return *this;
}

std::vector<std::uint8_t> TEmfBuilder::Bytes() const {
    std::vector<std::uint8_t> records = records_;
    if (end_) {
        // The end record is 20 bytes long: type, size, no palette entries, the palette's offset,
        // and the size once more as its last field.
        for (const std::uint32_t v : {14u, 20u, 0u, 16u, 20u}) Append32(records, v);
    }
    std::vector<std::uint8_t> out;
    Append32(out, 1);
    Append32(out, kHeaderSize);
    // The bounds are inclusive device pixels, so 95 and 47 mean 96 x 48. They stay the same when
    // Frame is called.
    for (const std::int32_t v : {0, 0, 95, 47}) Append32(out, static_cast<std::uint32_t>(v));
    // The frame is in hundredths of a millimetre: the default width of 2540 is one inch, or 96
    // pixels.
    for (const std::int32_t v : frame_) Append32(out, static_cast<std::uint32_t>(v));
    Append32(out, 0x464D4520);
    Append32(out, 0x10000);
    // Counted from the local copy, so the end record is included when there is one.
    Append32(out, static_cast<std::uint32_t>(kHeaderSize + records.size()));
    Append32(out, 0);  // records, unchecked
    Append16(out, handles_);
    Append16(out, 0);
    for (int i = 0; i < 3; ++i) Append32(out, 0);  // description and palette
    // 960 pixels over 254 mm, which is ten inches.
    for (const std::uint32_t v : {960u, 960u, 254u, 254u}) Append32(out, v);  // 96 dpi
    out.insert(out.end(), records.begin(), records.end());
    return out;
}

std::vector<std::uint8_t> Dib24(int width, int height, const std::vector<std::uint32_t>& colours) {
    std::vector<std::uint8_t> out;
    for (const std::uint32_t v :
         {40u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)}) {
        Append32(out, v);
    }
    Append16(out, 1);
    Append16(out, 24);
    // Six zero fields, the first of which, the compression, marks the pixels as uncompressed.
    for (int i = 0; i < 6; ++i) Append32(out, 0);
    // Rows are padded to a multiple of four bytes: a width of 3 needs 9 and takes 12, while a
    // width of 4 needs exactly 12.
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    // A positive height means that the bottom row comes first, so the rows are walked backwards.
    // Too few colours for the given size throw from at().
    for (int y = height - 1; y >= 0; --y) {
        std::size_t row = 0;
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = colours.at(static_cast<std::size_t>(y) * width + x);
            // A DIB stores blue first, while the colour has red in its low byte, so the bytes go
            // out from the top down: 0x00030201 becomes 3, 2, 1.
            out.push_back(static_cast<std::uint8_t>(c >> 16));  // blue
            out.push_back(static_cast<std::uint8_t>(c >> 8));
            out.push_back(static_cast<std::uint8_t>(c));
            row += 3;
        }
        for (; row < stride; ++row) out.push_back(0);
    }
    return out;
}
