#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Small valid metafiles built in code, so that a test shows the few bytes that matter. Each
// builder makes a well-formed file; tests then change one field of the result.

// A placeable Windows metafile. The default box is 1440 x 720 units at 1440 per inch: 96 x 48
// pixels.
class TWmfBuilder {
public:
    TWmfBuilder& Box(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom,
                     std::uint16_t unitsPerInch);
    TWmfBuilder& Objects(std::uint16_t count);
    // A record of 16-bit parameters, in the order the file stores them.
    TWmfBuilder& Record(std::uint16_t function, std::initializer_list<std::int32_t> words);
    TWmfBuilder& Record(std::uint16_t function, const std::vector<std::uint16_t>& words);
    // Leaves out META_EOF.
    TWmfBuilder& NoEnd();
    std::vector<std::uint8_t> Bytes() const;

    static constexpr std::size_t kPlaceableSize = 22;
    static constexpr std::size_t kHeaderEnd = 40;  // the first record starts here

private:
    std::int16_t left_ = 0, top_ = 0, right_ = 1440, bottom_ = 720;
    std::uint16_t unitsPerInch_ = 1440;
    std::uint16_t objects_ = 8;
    bool end_ = true;
    std::vector<std::uint16_t> records_;
};

// An enhanced metafile whose reference device has 96 pixels per inch, so that in the default map
// mode one logical unit is one picture pixel. The default frame is 96 x 48 pixels.
class TEmfBuilder {
public:
    TEmfBuilder& Frame(std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom);
    TEmfBuilder& Handles(std::uint16_t count);
    // A record of 32-bit parameters.
    TEmfBuilder& Record(std::uint32_t type, std::initializer_list<std::int64_t> values);
    TEmfBuilder& Record(std::uint32_t type, const std::vector<std::uint8_t>& body);
    TEmfBuilder& NoEnd();
    std::vector<std::uint8_t> Bytes() const;

    static constexpr std::size_t kHeaderSize = 88;

private:
    std::int32_t frame_[4] = {0, 0, 2540, 1270};
    std::uint16_t handles_ = 8;
    bool end_ = true;
    std::vector<std::uint8_t> records_;
};

// A bottom-up 24-bit DIB (info header and pixels) of 0x00BBGGRR colours, rows top to bottom.
std::vector<std::uint8_t> Dib24(int width, int height, const std::vector<std::uint32_t>& colours);

// Little-endian stores for tests that patch a built file.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value);
void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);
